// packet-filter-check: checks a configuration against a file of expectations, proposes the
// configuration with the fewest changes that meets them all, compares two configurations over
// every packet, or says which small changes of the rules the expectations would not notice.
// Made for scripts: its exit status says whether every expectation holds, whether the two decide
// alike, or whether every change is noticed.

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
#include "filter.h"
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

file_ptr open_file(const char* path) {
  file_ptr file(std::fopen(path, "r"));
  if (!file) throw trouble{std::string(path) + ": " + std::strerror(errno)};
  return file;
}

// Fills table from the configuration file, as the simulator does: its first 18 tokens.
void load_configuration(const char* path, rule_table& table = rule_fields) {
  const file_ptr file = open_file(path);
  errno = 0;
  if (!read_configuration(file.get(), table)) {
    throw trouble{std::string(path) + ": cannot be read: " + std::strerror(errno)};
  }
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
std::size_t longest_rule_field() {
  std::size_t longest = 0;
  for (const std::string& field : rule_fields) longest = std::max(longest, compared(field).size());
  return longest;
}

void write_out(std::string_view text) {
  static_cast<void>(std::fwrite(text.data(), 1, text.size(), stdout));
}

// Says text on standard error, a line of its own, led by the program's name unless bare is set.
void say(const std::string& text, bool bare = false) {
  const std::string line = (bare ? "" : std::string(PROGRAM) + ": ") + text + "\n";
  static_cast<void>(std::fwrite(line.data(), 1, line.size(), stderr));
}

// What a file that holds no expectation makes of a run: nothing is checked, and that is said.
int nothing_expected(const char* path) {
  say(std::string(path) + " holds no expectations");
  return SOME_FAIL;
}

// How much of each field the check keeps, to compare it with every rule field; a longer one is
// shown cut short.
std::size_t field_kept() {
  return std::max<std::size_t>(longest_rule_field() + 1, 4096);
}

// The line that says why an expectation fails against the rule table, with each field shown to
// keep bytes; empty when it holds.
std::string failure_line(const expectation& e, std::size_t keep) {
  const field_views record = views_of(e.fields);
  const record_check checked = check_record(record);
  const std::optional<failure_reason> reason = failure_of(e.expected, record, checked);
  if (!reason) return {};
  const field_shower shown = [keep](std::string_view field, std::size_t, std::size_t) {
    return field.size() > keep ? shown_bytes(field.substr(0, keep)) + "..." : shown_bytes(field);
  };
  return "line " + std::to_string(e.line) + ": expected " + std::string(verdict_word(e.expected)) +
         ", got " + std::string(verdict_word(outcome(checked.deciding))) + ": " +
         reason_words(*reason, shown) + "\n";
}

// The failing expectations, a line each, then how many hold.
int check(const char* config_path, const char* expectations_path) {
  load_configuration(config_path);
  std::string failures;
  std::size_t count = 0;
  std::size_t held = 0;
  const std::size_t keep = field_kept();
  read_expectation_file(expectations_path, keep, [&](const expectation& e) {
    ++count;
    const std::string failure = failure_line(e, keep);
    held += failure.empty() ? 1 : 0;
    failures += failure;
  });
  write_out(failures);
  write_out(std::to_string(held) + " of " + std::to_string(count) + " expectations hold\n");
  if (count == 0) return nothing_expected(expectations_path);
  return held == count ? ALL_HOLD : SOME_FAIL;
}

// Each change of the rules that the expectations do not catch, with an expectation that would;
// the expectations that fail for the rules as they are said on standard error, counting for
// nothing; then how many changes are caught.
int strength_for(const char* config_path, const char* expectations_path) {
  load_configuration(config_path);
  std::vector<expectation> holding;
  std::string failures;
  const std::size_t keep = field_kept();
  const std::size_t count =
      read_expectation_file(expectations_path, keep, [&](const expectation& e) {
        const std::string failure = failure_line(e, keep);
        if (failure.empty()) holding.push_back(e);
        failures += failure;
      });
  if (count == 0) return nothing_expected(expectations_path);
  const std::vector<change_strength> changes = strength(rule_fields, holding);
  std::size_t caught = 0;
  {
    text_output out(stdout);
    for (const change_strength& c : changes) {
      caught += c.caught ? 1 : 0;
      if (c.caught) continue;
      out.write("# catches: " + change_words(c.change, rule_fields) + "\n");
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
void say_changes(const proposal& p) {
  for (std::size_t pos = 0; pos < RULE_FIELD_COUNT; ++pos) {
    if (!field_changed(p, pos)) continue;
    const std::string_view old = field_text(rule_fields[pos]);
    say("rule " + std::to_string(pos / FIELDS_PER_RECORD + 1) + ", field " +
            std::to_string(pos % FIELDS_PER_RECORD + 1) + ": " +
            (old.empty() ? "(empty)" : shown_bytes(old)) + " becomes " + shown_bytes(p.fields[pos]),
        true);
  }
}

// The configuration that meets every expectation with the fewest changes, on standard output.
int solve_for(const char* config_path, const char* expectations_path) {
  load_configuration(config_path);
  std::vector<expectation> expectations;
  read_expectation_file(expectations_path, SIZE_MAX,
                        [&](const expectation& e) { expectations.push_back(e); });
  if (expectations.empty()) return nothing_expected(expectations_path);
  const proposal p = solve(expectations, [&](std::size_t index) {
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
  say_changes(p);
  say(std::to_string(p.changes) + (p.changes == 1 ? " field changed" : " fields changed") +
          (p.result == proposal::status::best_found
               ? ": the best found within the search's bound, not proven the fewest"
               : ""),
      true);
  return ALL_HOLD;
}

// Each pair of verdicts that the two configurations give some packet, as an expectations file
// that holds for the first and whose every line fails for the second; then how they relate.
int compare_for(const char* first_path, const char* second_path) {
  rule_table first;
  rule_table second;
  load_configuration(first_path, first);
  load_configuration(second_path, second);
  const std::vector<difference> differences = compare(first, second);
  {
    text_output out(stdout);
    for (const difference& d : differences) {
      out.write("# second: ");
      out.write(verdict_word(d.second));
      out.write("\n");
      write_expectation(out, {d.first, d.record, 0});
    }
  }
  const relation how = relation_of(differences);
  say(std::string(relation_words(how)), true);
  return how == relation::alike ? ALL_HOLD : SOME_FAIL;
}

int usage_error(const std::string& why) {
  say(why);
  say("Try '" + std::string(PROGRAM) + " --help'.", true);
  return TROUBLE;
}

// What a run does, by the option that says it, and with what it runs.
struct mode {
  std::string_view option;  // empty for the check
  std::string_view operands;
  int (*run)(const char*, const char*);
};
constexpr std::array<mode, 4> MODES = {{
    {"", "CONFIG and EXPECTATIONS", check},
    {"--solve", "CONFIG and EXPECTATIONS", solve_for},
    {"--compare", "FIRST and SECOND", compare_for},
    {"--strength", "CONFIG and EXPECTATIONS", strength_for},
}};

// Runs the command line; what can go wrong is thrown as trouble.
int run(int argc, char** argv) {
  std::size_t chosen = 0;  // the check
  bool options = true;
  std::vector<const char*> operands;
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
        return usage_error("--solve, --compare and --strength are taken one at a time");
      }
      chosen = named;
    } else if (options && arg.size() > 1 && arg.front() == '-') {
      return usage_error("unknown option " + std::string(arg));
    } else {
      operands.push_back(argv[i]);
    }
  }
  if (operands.size() != 2) {
    const std::string names(MODES[chosen].operands);
    return usage_error(operands.size() < 2 ? names + " are needed"
                                           : "only " + names + " are taken");
  }
  return MODES[chosen].run(operands[0], operands[1]);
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
