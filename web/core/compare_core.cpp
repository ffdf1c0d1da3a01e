// The web page's way in to what the rules do to every packet: how they and a second
// configuration relate, how strong the expectations are against changes of the rules, and
// whether they pin the rules. Its worker hands over the second configuration's bytes or an
// expectations file's, and takes back each pair of verdicts with its record, each change of the
// rules with a record that catches it, or the nearest configuration that the expectations leave
// open with the records that would pin the rules. Runs in the worker, after load_rules.

#include <emscripten/emscripten.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "compare.h"
#include "expect_core.h"
#include "expect_file.h"
#include "expectations.h"
#include "input_file.h"
#include "pin.h"
#include "strength.h"
#include "tables.h"

namespace {

// Hands over how the two configurations relate: its name (the page's data-relation), its words.
EM_JS(void, give_relation,
      (const char* name, std::size_t name_size, const char* words, std::size_t words_size),
      { Module["relation"](UTF8ToString(name, name_size), UTF8ToString(words, words_size)); });

// Hands over a pair of verdicts, by their words, and the core's memory and the count fields in it
// of a record that gets them (where each starts and its length, in that order).
EM_JS(void, give_difference,
      (const char* first, std::size_t first_size, const char* second, std::size_t second_size,
       const std::size_t* fields, std::size_t count),
      {
        Module["difference"](UTF8ToString(first, first_size), UTF8ToString(second, second_size),
                             HEAPU8, new Uint32Array(HEAPU8.buffer, fields, 2 * count));
      });

// Hands over a change of the rules: its words, which name the text of a cut as "{0.1}", that
// text, whether it is caught, and for one that is not, the verdict and (as give_difference) the
// fields of the record that would catch it.
EM_JS(void, give_rule_change,
      (const char* words, std::size_t words_size, const char* text, std::size_t text_size,
       bool caught, const char* verdict, std::size_t verdict_size, const std::size_t* fields,
       std::size_t count),
      {
        Module["rule_change"](UTF8ToString(words, words_size),
                              HEAPU8.subarray(text, text + text_size), caught,
                              UTF8ToString(verdict, verdict_size), HEAPU8,
                              new Uint32Array(HEAPU8.buffer, fields, 2 * count));
      });

// Hands over whether the expectations pin the rules: the answer's name (the page's data-pinned)
// and words; for one that does not, how many fields the nearest configuration that escapes
// changes, its 18 fields' places (as give_difference), which of them change (bit pos for field
// pos), and the verdicts that the rules and it give a record, with the record's places.
EM_JS(void, give_pin,
      (const char* name, std::size_t name_size, const char* words, std::size_t words_size,
       std::size_t changes, const std::size_t* other, std::size_t other_count, std::size_t changed,
       const char* first, std::size_t first_size, const char* second, std::size_t second_size,
       const std::size_t* record, std::size_t record_count),
      {
        Module["pin"](UTF8ToString(name, name_size), UTF8ToString(words, words_size), changes,
                      HEAPU8, new Uint32Array(HEAPU8.buffer, other, 2 * other_count), changed,
                      UTF8ToString(first, first_size), UTF8ToString(second, second_size),
                      new Uint32Array(HEAPU8.buffer, record, 2 * record_count));
      });

// Hands over a record that, expected to get the verdict (its word) the rules give it, helps pin
// them; its fields' places as give_difference's.
EM_JS(void, give_pinning,
      (const char* verdict, std::size_t verdict_size, const std::size_t* fields, std::size_t count),
      {
        Module["pinning"](UTF8ToString(verdict, verdict_size), HEAPU8,
                          new Uint32Array(HEAPU8.buffer, fields, 2 * count));
      });

void give_change(const change_strength& c) {
  const std::string words = change_words(
      c.change, rule_fields, [](std::string_view) { return placed_field("", NONE, 1); });
  const std::string_view text = cut_text(c.change, rule_fields);
  const record_fields none;
  const record_fields& record = c.catcher ? c.catcher->fields : none;
  const std::string_view verdict = c.catcher ? verdict_word(c.catcher->expected) : "";
  const auto places = field_places(record);
  give_rule_change(words.data(), words.size(), text.data(), text.size(), c.caught, verdict.data(),
                   verdict.size(), places.data(), c.catcher ? FIELDS_PER_RECORD : 0);
}

// Hands over what pin found, through the pin hook and then the pinning hook.
void give_pin_answer(const pin_answer& answer) {
  const std::string_view name = pin_name(answer.result);
  const std::string words = pin_words(answer, "that the button below adds");
  const bool open =
      answer.result == pin_answer::status::open || answer.result == pin_answer::status::blocked;
  const auto other = field_places(answer.other);
  const auto record = field_places(answer.example.record);
  const std::string_view first = open ? verdict_word(answer.example.first) : "";
  const std::string_view second = open ? verdict_word(answer.example.second) : "";
  give_pin(name.data(), name.size(), words.data(), words.size(), answer.changes, other.data(),
           open ? RULE_FIELD_COUNT : 0, changed_fields(answer.other), first.data(), first.size(),
           second.data(), second.size(), record.data(), open ? FIELDS_PER_RECORD : 0);
  for (const expectation& e : answer.pinning) {
    const std::string_view verdict = verdict_word(e.expected);
    const auto places = field_places(e.fields);
    give_pinning(verdict.data(), verdict.size(), places.data(), FIELDS_PER_RECORD);
  }
}

}  // namespace

extern "C" {

// Hands over, through the relation hook, how the rule table and the configuration that is input
// number input, of size bytes, read as the console program reads its own, relate over every
// record; then through the difference hook each pair of verdicts that some record gets from
// them, in compare's order, with one of the shortest records that does. Nothing but the relation
// for two that decide every record alike.
EMSCRIPTEN_KEEPALIVE void compare_configurations(std::size_t input, std::size_t size) {
  const input_file file(input, size);
  rule_table second;
  static_cast<void>(read_configuration(file.get(), second));
  const std::vector<difference> differences = compare(rule_fields, second);
  const relation how = relation_of(differences);
  const std::string_view name = relation_name(how);
  const std::string_view words = relation_words(how);
  give_relation(name.data(), name.size(), words.data(), words.size());
  for (const difference& d : differences) {
    const std::string_view first = verdict_word(d.first);
    const std::string_view second_word = verdict_word(d.second);
    const auto places = field_places(d.record);
    give_difference(first.data(), first.size(), second_word.data(), second_word.size(),
                    places.data(), FIELDS_PER_RECORD);
  }
}

// Hands over, through the rule_change hook, each change of the rule table that strength counts,
// in its order, against the expectations of the file that is input number input, of size bytes,
// that the rules meet (none for rules that no change alters); then through the pin hook whether
// those expectations pin the rules, and through the pinning hook each record that would, with
// the rules' verdict. Or what makes the file not one, through expect_error. No expectations pin
// nothing.
EMSCRIPTEN_KEEPALIVE void weigh_expectations(std::size_t input, std::size_t size) {
  std::vector<expectation> holding;
  const bool read = read_expectations(input, size, false, [&](const expectation& e) {
    if (verdict_holds(e.expected, deciding_rule(e.fields, rule_fields))) holding.push_back(e);
  });
  if (!read) return;
  for (const change_strength& c : strength(rule_fields, holding)) give_change(c);
  give_pin_answer(pin(rule_fields, holding));
}

}  // extern "C"
