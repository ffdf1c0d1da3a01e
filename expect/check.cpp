// packet-filter-check: checks a configuration against a file of expectations, proposes the
// configuration with the fewest changes that meets them all, compares two configurations over
// every packet, says which small changes of the rules the expectations would not notice, whether
// they pin the rules, or grades a class's configurations against a reference. Made for scripts: its
// exit status says whether every expectation holds, whether the two decide alike, whether every
// change is noticed, whether the rules are pinned, or whether every submission is alike; its
// reports can be JUnit XML, CSV or JSON.

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "check_usage.h"
#include "compare.h"
#include "expect_file.h"
#include "expectations.h"
#include "explain.h"
#include "filter.h"
#include "grade.h"
#include "pin.h"
#include "report_formats.h"
#include "solver.h"
#include "strength.h"
#include "tables.h"
#include "text_output.h"

namespace {

constexpr const char* PROGRAM = "packet-filter-check";

// The exit statuses.
constexpr int ALL_HOLD = 0;
constexpr int SOME_FAIL = 1;
constexpr int TROUBLE = 2;

// What went wrong: said on standard error, and the run ends with TROUBLE.
struct trouble {
  std::string message;
};

// The form of a run's report: the check's text or JUnit XML, a grade's CSV or JSON.
enum class report_format { text, junit, csv, json };

// A run's operands, in order, and the form of its report.
struct run_request {
  std::vector<const char*> operands;
  report_format format = report_format::text;
};

void write_out(std::string_view text) {
  static_cast<void>(std::fwrite(text.data(), 1, text.size(), stdout));
}

// Says text on standard error, a line of its own, led by the program's name unless bare is set.
void say(const std::string& text, bool bare = false) {
  const std::string line = (bare ? "" : std::string(PROGRAM) + ": ") + text + "\n";
  static_cast<void>(std::fwrite(line.data(), 1, line.size(), stderr));
}

file_ptr open_file(const char* path) {
  file_ptr file(std::fopen(path, "r"));
  if (!file) throw trouble{std::string(path) + ": " + std::strerror(errno)};
  return file;
}

// Fills table from the configuration file, as the simulator does: its first 18 tokens; a file
// that holds another count of them, where it can be read again from its start, is said.
void load_configuration(const char* path, rule_table& table) {
  const file_ptr file = open_file(path);
  errno = 0;
  if (!read_configuration(file.get(), table)) {
    throw trouble{std::string(path) + ": cannot be read: " + std::strerror(errno)};
  }
  if (std::fseek(file.get(), 0, SEEK_SET) != 0) return;
  const std::string words = token_count_words(shown_name(path), count_tokens(file.get()));
  if (!words.empty()) say(words, true);
}

// Reads every expectation of the file at path into read, which gets each one in turn (keeping
// at most keep bytes of a field and one more); gives how many there were.
std::size_t read_expectation_file(const char* path, std::size_t keep,
                                  const std::function<void(const expectation&)>& read) {
  const file_ptr file = open_file(path);
  std::size_t count = 0;
  const std::string error = read_expectations(file.get(), keep, [&](const expectation& e) {
    ++count;
    read(e);
  });
  if (!error.empty()) throw trouble{std::string(path) + ": " + error};
  return count;
}

// The length of the longest rule field as the rules compare it.
std::size_t longest_rule_field(const rule_table& rules) {
  std::size_t longest = 0;
  for (const std::string& field : rules) longest = std::max(longest, compared(field).size());
  return longest;
}

// What is said of a file that holds no expectation.
std::string no_expectations_words(const char* path) {
  return std::string(path) + " holds no expectations";
}

// What a file that holds no expectation makes of a run: nothing is checked, and that is said.
int nothing_expected(const char* path) {
  say(no_expectations_words(path));
  return SOME_FAIL;
}

// How much of each field the check keeps, to compare it with every rule field; a longer one is
// shown cut short.
std::size_t field_kept(const rule_table& rules) {
  return std::max<std::size_t>(longest_rule_field(rules) + 1, 4096);
}

// What the check calls an expectation: "line N", and its name after it where it has one.
std::string label_of(const expectation& e) {
  const std::string line = "line " + std::to_string(e.line);
  return e.name.empty() ? line : line + " (" + name_shown(e) + ")";
}

// The words that say why an expectation fails against the rule table, after its label, with
// each field shown to keep bytes; empty when it holds.
std::string failure_words(const expectation& e, std::size_t keep, const rule_table& rules) {
  const field_views record = views_of(e.fields);
  const record_check checked = check_record(record, rules);
  const std::optional<failure_reason> reason = failure_of(e.expected, record, checked, rules);
  if (!reason) return {};
  const field_shower shown = [keep](std::string_view field, std::size_t, std::size_t) {
    return field.size() > keep ? shown_bytes(field.substr(0, keep)) + "..." : shown_bytes(field);
  };
  return label_of(e) + ": expected " + std::string(verdict_word(e.expected)) + ", got " +
         std::string(verdict_word(outcome(checked.deciding))) + ": " + reason_words(*reason, shown);
}

// The line that says why an expectation fails; empty when it holds.
std::string failure_line(const expectation& e, std::size_t keep, const rule_table& rules) {
  std::string words = failure_words(e, keep, rules);
  return words.empty() ? words : words + "\n";
}

// The lines that say why each expectation fails against the rule table, each field shown to
// keep bytes, and how many hold.
struct checked_all {
  std::string failures;
  std::size_t held = 0;
};

checked_all check_all(const std::vector<expectation>& expected, std::size_t keep,
                      const rule_table& rules) {
  checked_all checked;
  for (const expectation& e : expected) {
    const std::string failure = failure_line(e, keep, rules);
    checked.held += failure.empty() ? 1 : 0;
    checked.failures += failure;
  }
  return checked;
}

// The JUnit XML of a check: a test case for each expectation, named by its name or its line,
// that fails with the check's words for it.
class junit_report {
 public:
  // The indent of an element, for each element it stands in.
  static constexpr std::string_view INDENT = "  ";

  explicit junit_report(const char* expectations_path)
      : suite_(xml_attribute(shown_name(expectations_path))) {}

  void add(const expectation& e, const std::string& failure) {
    cases_.append(INDENT).append(INDENT);
    cases_ += "<testcase name=" +
              xml_attribute(e.name.empty() ? "line " + std::to_string(e.line) : name_shown(e)) +
              " classname=" + suite_;
    cases_ += failure.empty() ? "/>\n"
                              : "><failure message=" + xml_attribute(failure) +
                                    " type=\"failure\"/></testcase>\n";
    ++tests_;
    failures_ += failure.empty() ? 0 : 1;
  }

  std::string text() const {
    const std::string counts = " tests=\"" + std::to_string(tests_) + "\" failures=\"" +
                               std::to_string(failures_) + "\" errors=\"0\"";
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<testsuites" + counts + ">\n";
    text.append(INDENT).append("<testsuite name=").append(suite_).append(counts);
    text.append(" skipped=\"0\">\n").append(cases_).append(INDENT);
    return text.append("</testsuite>\n</testsuites>\n");
  }

 private:
  std::string suite_;  // the expectations file's name, as an attribute
  std::string cases_;
  std::size_t tests_ = 0;
  std::size_t failures_ = 0;
};

// The failing expectations, a line each, then how many hold; or the JUnit XML of them all. The
// rules that never decide are said first, on standard error.
int check(const run_request& request) {
  const char* expectations_path = request.operands[1];
  rule_table rules;
  load_configuration(request.operands[0], rules);
  for (const std::string& warning : rule_warnings(rules)) {
    say(shown_name(request.operands[0]) + ": " + warning, true);
  }
  std::string failures;
  junit_report junit(expectations_path);
  std::size_t count = 0;
  std::size_t held = 0;
  const std::size_t keep = field_kept(rules);
  read_expectation_file(expectations_path, keep, [&](const expectation& e) {
    ++count;
    const std::string failure = failure_words(e, keep, rules);
    held += failure.empty() ? 1 : 0;
    if (request.format == report_format::junit) {
      junit.add(e, failure);
    } else if (!failure.empty()) {
      failures += failure + "\n";
    }
  });
  if (request.format == report_format::junit) {
    write_out(junit.text());
  } else {
    write_out(failures);
    write_out(std::to_string(held) + " of " + std::to_string(count) + " expectations hold\n");
  }
  if (count == 0) return nothing_expected(expectations_path);
  return held == count ? ALL_HOLD : SOME_FAIL;
}

// Each change of the rules that the expectations do not catch, with an expectation that would;
// the expectations that fail for the rules as they are said on standard error, counting for
// nothing; then how many changes are caught.
int strength_for(const run_request& request) {
  const char* expectations_path = request.operands[1];
  rule_table rules;
  load_configuration(request.operands[0], rules);
  std::vector<expectation> holding;
  std::string failures;
  const std::size_t keep = field_kept(rules);
  const std::size_t count =
      read_expectation_file(expectations_path, keep, [&](const expectation& e) {
        const std::string failure = failure_line(e, keep, rules);
        if (failure.empty()) holding.push_back(e);
        failures += failure;
      });
  if (count == 0) return nothing_expected(expectations_path);
  const std::vector<change_strength> changes = strength(rules, holding);
  std::size_t caught = 0;
  {
    text_output out(stdout);
    for (const change_strength& c : changes) {
      caught += c.caught ? 1 : 0;
      if (c.caught) continue;
      out.write("# catches: " + change_words(c.change, rules) + "\n");
      write_expectation(out, *c.catcher);
    }
  }
  static_cast<void>(std::fwrite(failures.data(), 1, failures.size(), stderr));
  say(std::to_string(caught) + " of " + std::to_string(changes.size()) +
          " changes of the rules are caught by the expectations",
      true);
  return caught == changes.size() && failures.empty() ? ALL_HOLD : SOME_FAIL;
}

// Says each field that the proposal changes, a line each: "rule R, field K: OLD becomes NEW".
void say_changes(const proposal& p, const rule_table& rules) {
  for (std::size_t pos = 0; pos < RULE_FIELD_COUNT; ++pos) {
    if (!field_changed(p, rules, pos)) continue;
    const std::string_view old = field_text(rules[pos]);
    say("rule " + std::to_string(pos / FIELDS_PER_RECORD + 1) + ", field " +
            std::to_string(pos % FIELDS_PER_RECORD + 1) + ": " +
            (old.empty() ? "(empty)" : shown_bytes(old)) + " becomes " + shown_bytes(p.fields[pos]),
        true);
  }
}

// The configuration that meets every expectation with the fewest changes, on standard output.
int solve_for(const run_request& request) {
  const char* expectations_path = request.operands[1];
  rule_table rules;
  load_configuration(request.operands[0], rules);
  std::vector<expectation> expectations;
  read_expectation_file(expectations_path, SIZE_MAX,
                        [&](const expectation& e) { expectations.push_back(e); });
  if (expectations.empty()) return nothing_expected(expectations_path);
  const proposal p = solve(rules, expectations, [&](std::size_t index) {
    return "line " + std::to_string(expectations[index].line);
  });
  switch (p.result) {
    case proposal::status::none:
      say("no configuration meets the expectations: " + p.why);
      return SOME_FAIL;
    case proposal::status::not_found:
      say("no configuration was found within the search's bound; one may still exist");
      return SOME_FAIL;
    case proposal::status::fewest:
    case proposal::status::best_found:
      break;
  }
  {
    text_output out(stdout);
    write_configuration(out, p);
  }
  say_changes(p, rules);
  say(std::to_string(p.changes) + (p.changes == 1 ? " field changed" : " fields changed") +
          (p.result == proposal::status::best_found
               ? ": the best found within the search's bound, not proven the fewest"
               : ""),
      true);
  return ALL_HOLD;
}

// Each pair of verdicts that the two configurations give some packet, as an expectations file
// that holds for the first and whose every line fails for the second, each line named by what
// each configuration gives its record; then how they relate.
int compare_for(const run_request& request) {
  rule_table first;
  rule_table second;
  load_configuration(request.operands[0], first);
  load_configuration(request.operands[1], second);
  const std::vector<difference> differences = compare(first, second);
  {
    text_output out(stdout);
    const std::string first_name = shown_name(request.operands[0]);
    const std::string second_name = shown_name(request.operands[1]);
    for (const difference& d : differences) {
      std::string line = "# " + first_name;
      line.append(" gives ").append(verdict_word(d.first)).append(", ").append(second_name);
      line.append(" gives ").append(verdict_word(d.second)).append(": ");
      out.write(line.append(shown_record(d.record, "(empty)")).append("\n"));
      write_expectation(out, {d.first, d.record, 0, {}});
    }
  }
  const relation how = relation_of(differences);
  say(std::string(relation_words(how)), true);
  return how == relation::alike ? ALL_HOLD : SOME_FAIL;
}

// A rule's six compared parts, one space between, an empty one as "*".
std::string rule_line(const rule_table& rules, std::size_t r) {
  std::string line;
  for (std::size_t k = 0; k < FIELDS_PER_RECORD; ++k) {
    const std::string_view part = compared(rules[r * FIELDS_PER_RECORD + k]);
    if (k > 0) line += ' ';
    line += part.empty() ? std::string("*") : shown_bytes(part);
  }
  return line;
}

// A record's six fields, one space between, an empty one as "(empty)".
std::string six_fields(const record_fields& record) {
  std::string line;
  for (std::size_t k = 0; k < FIELDS_PER_RECORD; ++k) {
    if (k > 0) line += ' ';
    line += record[k].empty() ? std::string("(empty)") : shown_bytes(record[k]);
  }
  return line;
}

// Whether the expectations pin the rules; where they do not, the nearest configuration that
// meets them and decides some packet otherwise, with such a packet, on standard error, and the
// expectations that would pin the rules on standard output.
int pin_for(const run_request& request) {
  const char* expectations_path = request.operands[1];
  rule_table rules;
  load_configuration(request.operands[0], rules);
  std::vector<expectation> expected;
  // A field cut short is still longer than the search takes.
  const std::size_t keep = std::max(field_kept(rules), PIN_MOST_BYTES);
  read_expectation_file(expectations_path, keep,
                        [&](const expectation& e) { expected.push_back(e); });
  if (expected.empty()) return nothing_expected(expectations_path);
  const checked_all checked = check_all(expected, keep, rules);
  if (checked.held < expected.size()) {
    static_cast<void>(std::fwrite(checked.failures.data(), 1, checked.failures.size(), stderr));
    say(std::to_string(checked.held) + " of " + std::to_string(expected.size()) +
            " expectations hold",
        true);
    return SOME_FAIL;
  }
  const pin_answer answer = pin(rules, expected);
  if (answer.result == pin_answer::status::open || answer.result == pin_answer::status::blocked) {
    {
      text_output out(stdout);
      for (const expectation& e : answer.pinning) write_expectation(out, e);
    }
    say("rules that meet the expectations but decide some packets otherwise:", true);
    for (std::size_t r = 0; r < RULE_COUNT; ++r) say("  " + rule_line(answer.other, r), true);
    say("  such as " + six_fields(answer.example.record) + ": D gives " +
            std::string(verdict_word(answer.example.second)) + ", the rules give " +
            std::string(verdict_word(answer.example.first)),
        true);
  }
  say(pin_words(answer, "on standard output"), true);
  return answer.result == pin_answer::status::pinned ? ALL_HOLD : SOME_FAIL;
}

// A grade report's columns, in order: each a number or a text, or empty (null).
constexpr std::array<std::string_view, 7> GRADE_COLUMNS = {
    "submission", "outcome", "held", "expectations", "record", "reference", "submission_verdict"};
struct cell {
  std::optional<std::string> value;
  bool number = false;
};
using grade_row = std::array<cell, GRADE_COLUMNS.size()>;

// The row of a submission at path: what grading found, none where it cannot be read.
grade_row row_of(const char* path, const std::optional<grade>& found, std::size_t expected) {
  const outcome_kind kind = found ? found->kind : outcome_kind::unreadable;
  grade_row row;
  row[0] = {path};
  row[1] = {std::string(outcome_word(kind))};
  if (found) row[2] = {std::to_string(found->held), true};
  row[3] = {std::to_string(expected), true};
  if (found && found->kind != outcome_kind::alike) {
    row[4] = {shown_record(found->shortest->record, "\\x00")};
    row[5] = {std::string(verdict_word(found->shortest->first))};
    row[6] = {std::string(verdict_word(found->shortest->second))};
  }
  return row;
}

void write_row(text_output& out, report_format format, const grade_row& row, bool first) {
  std::string line;
  for (std::size_t c = 0; c < row.size(); ++c) {
    const cell& at = row[c];
    if (format == report_format::csv) {
      line += (c == 0 ? "" : ",") + (at.value ? csv_field(*at.value) : "");
    } else {
      line += std::string(c == 0 ? (first ? "[\n  {" : ",\n  {") : ", ") + "\"" +
              std::string(GRADE_COLUMNS[c]) + "\": " +
              (!at.value   ? "null"
               : at.number ? *at.value
                           : json_string(*at.value));
    }
  }
  out.write(line + (format == report_format::csv ? "\n" : "}"));
}

// Fills reference with the reference, which must meet every expectation, and reads them all
// into expected.
void load_reference(const run_request& request, rule_table& reference,
                    std::vector<expectation>& expected) {
  const char* expectations_path = request.operands[1];
  load_configuration(request.operands[0], reference);
  read_expectation_file(expectations_path, SIZE_MAX,
                        [&](const expectation& e) { expected.push_back(e); });
  if (expected.empty()) throw trouble{no_expectations_words(expectations_path)};
  const checked_all checked = check_all(expected, field_kept(reference), reference);
  if (checked.held == expected.size()) return;
  static_cast<void>(std::fwrite(checked.failures.data(), 1, checked.failures.size(), stderr));
  throw trouble{std::string(request.operands[0]) + " does not meet " + expectations_path + ": " +
                std::to_string(checked.held) + " of " + std::to_string(expected.size()) +
                " expectations hold"};
}

// Grades each submission against the reference and the expectations, a row each in the order
// given, then says how many got each outcome.
int grade_for(const run_request& request) {
  rule_table reference;
  std::vector<expectation> expected;
  load_reference(request, reference, expected);
  std::array<std::size_t, 5> counts{};
  {
    text_output out(stdout);
    if (request.format == report_format::csv) {
      std::string header;
      for (const std::string_view column : GRADE_COLUMNS) {
        header += (header.empty() ? "" : ",") + std::string(column);
      }
      out.write(header + "\n");
    }
    rule_table submission;
    for (std::size_t i = 2; i < request.operands.size(); ++i) {
      std::optional<grade> found;
      try {
        load_configuration(request.operands[i], submission);
        found = grade_of(reference, expected, submission);
      } catch (const trouble& t) {
        say(t.message);
      }
      ++counts[static_cast<std::size_t>(found ? found->kind : outcome_kind::unreadable)];
      write_row(out, request.format, row_of(request.operands[i], found, expected.size()), i == 2);
    }
    if (request.format == report_format::json) out.write("\n]\n");
  }
  std::string tally;
  for (const outcome_kind kind :
       {outcome_kind::alike, outcome_kind::same_blocked, outcome_kind::differs, outcome_kind::fails,
        outcome_kind::unreadable}) {
    tally += std::to_string(counts[static_cast<std::size_t>(kind)]) + " " +
             std::string(outcome_count_word(kind)) + ", ";
  }
  say(tally + "of " + std::to_string(request.operands.size() - 2) + " submissions", true);
  return counts[0] == request.operands.size() - 2 ? ALL_HOLD : SOME_FAIL;
}

int usage_error(const std::string& why) {
  say(why);
  say("Try '" + std::string(PROGRAM) + " --help'.", true);
  return TROUBLE;
}

// What a run does, by the option that says it, with what it runs and the forms of its report.
struct mode {
  std::string_view option;  // empty for the check
  std::string_view operands;
  std::size_t least;  // operands
  std::size_t most;
  report_format by_default;
  std::string_view formats;  // the names --format takes for it, a space between
  int (*run)(const run_request&);
};
constexpr std::array<mode, 6> MODES = {{
    {"", "CONFIG and EXPECTATIONS", 2, 2, report_format::text, "junit", check},
    {"--solve", "CONFIG and EXPECTATIONS", 2, 2, report_format::text, "", solve_for},
    {"--compare", "FIRST and SECOND", 2, 2, report_format::text, "", compare_for},
    {"--strength", "CONFIG and EXPECTATIONS", 2, 2, report_format::text, "", strength_for},
    {"--pin", "CONFIG and EXPECTATIONS", 2, 2, report_format::text, "", pin_for},
    {"--grade", "REFERENCE, EXPECTATIONS and a SUBMISSION", 3, SIZE_MAX, report_format::csv,
     "csv json", grade_for},
}};

// The forms of report that --format names.
struct format_name {
  std::string_view name;
  // cppcheck-suppress unusedStructMember ; read where --format is taken
  report_format format;
};
constexpr std::array<format_name, 3> FORMAT_NAMES = {{
    {"csv", report_format::csv},
    {"json", report_format::json},
    {"junit", report_format::junit},
}};
constexpr std::string_view FORMAT_OPTION = "--format=";

// Whether the mode's report can take the form named.
bool takes_format(const mode& m, std::string_view name) {
  std::string_view formats = m.formats;
  while (!formats.empty()) {
    const std::size_t space = std::min(formats.find(' '), formats.size());
    if (formats.substr(0, space) == name) return true;
    formats.remove_prefix(std::min(space + 1, formats.size()));
  }
  return false;
}

// The request of a run whose mode and options are read: its format checked against the mode,
// and how many operands it has.
int run_mode(const mode& m, std::string_view asked, run_request& request) {
  if (!asked.empty()) {
    const auto* const named = std::find_if(FORMAT_NAMES.begin(), FORMAT_NAMES.end(),
                                           [&](const format_name& f) { return f.name == asked; });
    if (named == FORMAT_NAMES.end()) return usage_error("--format takes csv, json or junit");
    if (!takes_format(m, asked)) {
      return usage_error(
          "--format=junit goes with the check, --format=csv and --format=json "
          "with --grade");
    }
    request.format = named->format;
  } else {
    request.format = m.by_default;
  }
  const std::size_t count = request.operands.size();
  if (count < m.least || count > m.most) {
    const std::string names(m.operands);
    return usage_error(count < m.least ? names + " are needed" : "only " + names + " are taken");
  }
  return m.run(request);
}

// Runs the command line; what can go wrong is thrown as trouble.
int run(int argc, char** argv) {
  std::size_t chosen = 0;  // the check
  bool options = true;
  std::string_view asked;  // the format
  run_request request;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    std::size_t named = 1;
    while (named < MODES.size() && MODES[named].option != arg) ++named;
    if (options && arg == "--") {
      options = false;
    } else if (options && arg == "--help") {
      write_out(USAGE);
      return ALL_HOLD;
    } else if (options && arg == "--version") {
      write_out(std::string(PROGRAM) + " " + PACKET_FILTER_VERSION + "\n");
      return ALL_HOLD;
    } else if (options && named < MODES.size()) {
      if (chosen != 0 && chosen != named) {
        return usage_error(
            "--solve, --compare, --strength, --pin and --grade are taken one at a time");
      }
      chosen = named;
    } else if (options && arg.substr(0, FORMAT_OPTION.size()) == FORMAT_OPTION) {
      asked = arg.substr(FORMAT_OPTION.size());
      if (asked.empty()) return usage_error("--format takes csv, json or junit");
    } else if (options && arg.size() > 1 && arg.front() == '-') {
      return usage_error("unknown option " + std::string(arg));
    } else {
      request.operands.push_back(argv[i]);
    }
  }
  return run_mode(MODES[chosen], asked, request);
}

}  // namespace

int main(int argc, char** argv) {
#ifdef SIGPIPE
  // A reader that goes away makes the write fail, which is then said, rather than end the run.
  static_cast<void>(std::signal(SIGPIPE, SIG_IGN));
#endif
  int status = TROUBLE;
  try {
    status = run(argc, argv);
  } catch (const trouble& t) {
    say(t.message);
    return TROUBLE;
  } catch (const std::exception&) {  // std::bad_alloc, std::length_error
    say("not enough memory");
    return TROUBLE;
  }
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    say(std::string("standard output: ") + std::strerror(errno));
    return TROUBLE;
  }
  return status;
}
