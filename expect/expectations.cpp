// What the rules make of a record, why an expectation fails, and the words of both; how a file's
// bytes are shown in a message.

#include "expectations.h"

#include <string>

#include "filter.h"
#include "tables.h"

std::optional<verdict> verdict_named(std::string_view word) {
  for (std::size_t v = 0; v < VERDICT_WORDS.size(); ++v) {
    if (VERDICT_WORDS[v] == word) return static_cast<verdict>(v);
  }
  return std::nullopt;
}

std::string_view verdict_word(verdict v) {
  return VERDICT_WORDS[static_cast<std::size_t>(v)];
}

std::string_view compared(std::string_view rule_field) {
  const std::string_view text = field_text(rule_field);
  return text.substr(0, text.find('*'));
}

std::size_t rule_disagrees(std::size_t r, const field_views& record, const rule_table& table) {
  return disagreeing_field(rule_views(r, table), record);
}

std::size_t deciding_rule(const field_views& record, const rule_table& table) {
  for (std::size_t r = 0; r < RULE_COUNT; ++r) {
    if (rule_disagrees(r, record, table) == NONE) return r + 1;
  }
  return NONE;
}

std::size_t deciding_rule(const record_fields& record, const rule_table& table) {
  return deciding_rule(views_of(record), table);
}

record_check check_record(const field_views& record, const rule_table& table) {
  record_check check;
  for (std::size_t r = RULE_COUNT; r-- > 0;) {
    check.disagreeing[r] = rule_disagrees(r, record, table);
    if (check.disagreeing[r] == NONE) check.deciding = r + 1;
  }
  return check;
}

verdict outcome(std::size_t rule) {
  return rule == NONE ? verdict::passes : static_cast<verdict>(rule + 1);
}

bool verdict_holds(verdict expected, std::size_t rule) {
  return expected == verdict::blocked ? rule != NONE : outcome(rule) == expected;
}

namespace {

// The form of a printable UTF-8 sequence by its lead byte: its length (0 where none begins so)
// and the range of its second byte.
struct utf8_form {
  std::size_t length = 0;
  unsigned low = 0x80;
  unsigned high = 0xbf;
};

utf8_form form_of(unsigned lead) {
  if (lead == 0xc2) return {2, 0xa0, 0xbf};  // from U+00A0 on: no C1 control
  if (lead >= 0xc3 && lead <= 0xdf) return {2, 0x80, 0xbf};
  if (lead == 0xe0) return {3, 0xa0, 0xbf};  // no form too long
  if (lead == 0xed) return {3, 0x80, 0x9f};  // no surrogate
  if (lead >= 0xe1 && lead <= 0xef) return {3, 0x80, 0xbf};
  if (lead == 0xf0) return {4, 0x90, 0xbf};
  if (lead == 0xf4) return {4, 0x80, 0x8f};  // up to U+10FFFF
  if (lead >= 0xf1 && lead <= 0xf3) return {4, 0x80, 0xbf};
  return {};
}

}  // namespace

// None where no printable sequence starts: a byte that no such sequence holds there, one cut
// short or of too long a form, a surrogate, or a C1 control (U+0080 to U+009F).
std::size_t printable_length(std::string_view bytes, std::size_t i) {
  const auto at = [&](std::size_t k) {
    return i + k < bytes.size() ? static_cast<unsigned char>(bytes[i + k]) : 0U;
  };
  const unsigned lead = at(0);
  if (lead > 0x20 && lead < 0x7f) return 1;
  const utf8_form form = form_of(lead);
  for (std::size_t k = 1; k < form.length; ++k) {
    const unsigned b = at(k);
    if (b < (k == 1 ? form.low : 0x80) || b > (k == 1 ? form.high : 0xbf)) return 0;
  }
  return form.length;
}

std::string shown_bytes(std::string_view bytes) {
  constexpr std::string_view HEX = "0123456789ABCDEF";
  std::string shown;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t length = printable_length(bytes, i);
    if (length > 0) {
      shown.append(bytes.substr(i, length));
      i += length;
      continue;
    }
    const auto b = static_cast<unsigned char>(bytes[i++]);
    shown.append("\\x").append(1, HEX[b >> 4]).append(1, HEX[b & 0xf]);
  }
  return shown;
}

std::string shown_name(std::string_view bytes) {
  std::string shown;
  for (std::size_t space = bytes.find(' '); space != std::string_view::npos;
       space = bytes.find(' ')) {
    shown.append(shown_bytes(bytes.substr(0, space))).append(" ");
    bytes.remove_prefix(space + 1);
  }
  return shown.append(shown_bytes(bytes));
}

namespace {

// Where rule r (1 to 3), which disagrees with the record, first does. A record's fields hold
// their text alone, as the tables and the expectations file keep it, and one may be long: it is
// not looked through again for a NUL.
disagreement disagreement_of(std::size_t r, const field_views& record, const record_check& check,
                             const rule_table& table) {
  const std::size_t k = check.disagreeing[r - 1];
  return {r, k, field_text(table[(r - 1) * FIELDS_PER_RECORD + k - 1]), record[k - 1]};
}

std::string decides_words(std::size_t rule) {
  return "rule " + std::to_string(rule) + " blocks it and decides";
}

std::string differs_words(const disagreement& d, const field_shower& shown) {
  return "rule " + std::to_string(d.rule) + ": field " + std::to_string(d.field) + " differs, " +
         shown(d.rule_text, d.rule, d.field) + " against " + shown(d.record_text, NONE, d.field);
}

}  // namespace

std::optional<failure_reason> failure_of(verdict expected, const field_views& record,
                                         const record_check& check, const rule_table& table) {
  const std::size_t rule = check.deciding;
  if (verdict_holds(expected, rule)) return std::nullopt;
  failure_reason reason;
  if (expected == verdict::blocked) {
    for (std::size_t r = 1; r <= RULE_COUNT; ++r)
      reason.disagreements.push_back(disagreement_of(r, record, check, table));
    return reason;
  }
  const std::size_t wanted = static_cast<std::size_t>(expected) - 1;  // blocked-by-N: N
  if (expected == verdict::passes || (rule != NONE && rule < wanted)) {
    reason.decided_by = rule;
  } else {
    reason.disagreements.push_back(disagreement_of(wanted, record, check, table));
  }
  return reason;
}

std::string reason_words(const failure_reason& reason, const field_shower& shown) {
  if (reason.decided_by != NONE) return decides_words(reason.decided_by);
  if (reason.disagreements.size() == 1) return differs_words(reason.disagreements.front(), shown);
  std::string words = "no rule blocks it";
  for (const disagreement& d : reason.disagreements)
    words += (d.rule == 1 ? ": " : "; ") + differs_words(d, shown);
  return words;
}

std::string rule_words(std::size_t r, const field_views& record, const record_check& check,
                       const field_shower& shown, const rule_table& table) {
  if (check.disagreeing[r - 1] != NONE)
    return differs_words(disagreement_of(r, record, check, table), shown);
  if (check.deciding == r) return decides_words(r);
  return "rule " + std::to_string(r) + " blocks it too";
}
