"""A model of what the rules do, written from the user's README alone, for the tests of the page
and of packet-filter-check to check the programs against: how the files read, how a rule field
agrees with a packet field, which rule decides a record, and the fewest changes to the rules
that meet a set of expectations, by trying them all in a small world."""

import itertools
import re

VERDICTS = ("passes", "blocked", "blocked-by-1", "blocked-by-2", "blocked-by-3")


def tokens(data, count):
    """The first count fields that the program reads from a file's bytes: its tokens, after a
    byte-order mark at its start, each up to its first NUL, then empty ones."""
    if data.startswith(b"\xef\xbb\xbf"):
        data = data[3:]
    found = [token.split(b"\0")[0] for token in re.split(rb"[ \t\n\v\f\r]+", data) if token]
    return (found + [b""] * count)[:count]


def compared(rule_field):
    """What the rules compare of a rule field: its text up to its first *."""
    return rule_field.split(b"\0")[0].split(b"*")[0]


def agrees(rule_field, packet_field):
    """Whether the fields agree: the rule field up to its first * and the packet field are
    equal as far as the shorter of the two goes."""
    rule_field = compared(rule_field)
    common = min(len(rule_field), len(packet_field))
    return rule_field[:common] == packet_field[:common]


def disagreeing(rules, r, record):
    """The first field (1 to 6) of rule r (0 to 2) that disagrees with the record, or 0."""
    wrong = [k + 1 for k in range(6) if not agrees(rules[6 * r + k], record[k])]
    return wrong[0] if wrong else 0


def deciding(rules, record):
    """The rule (1 to 3) that decides the record, or 0 when it passes."""
    return next((r + 1 for r in range(3) if disagreeing(rules, r, record) == 0), 0)


def holds(verdict, rule):
    """Whether the verdict holds of a record that rule decides (0: none does)."""
    if verdict == "blocked":
        return rule != 0
    return verdict == ("passes" if rule == 0 else f"blocked-by-{rule}")


def verdicts(config, packets):
    """For each record that the listing looks at, as the page marks its row: the number of the
    rule that blocks it ("" for none), and for each rule "blocks" or the first field (1 to 6)
    that disagrees."""
    rules, fields = tokens(config, 18), tokens(packets, 200) + [b""] * 6
    rows = []
    for p in range(0, 200, 6):
        if not fields[p]:
            break
        each = [str(disagreeing(rules, r, fields[p:p + 6]) or "blocks") for r in range(3)]
        blocked_by = next((str(r + 1) for r in range(3) if each[r] == "blocks"), "")
        rows.append([blocked_by] + each)
    return rows


# The small world of fewest_changes: records vary only in these columns, over the letters a and
# b, up to two of them; their other fields are empty, and agree with any rule field.
VARIED = (0, 2, 5)
RECORD_VALUES = (b"", b"a", b"b", b"aa", b"ab", b"ba", b"bb")
# Rule values that behave towards such fields as every value can: each of them, and each
# followed by a letter that they never hold.
RULE_VALUES = RECORD_VALUES + (b"c", b"ac", b"bc", b"aac", b"abc", b"bac", b"bbc")


def fewest_changes(rules, expectations):
    """The fewest rule fields (as compared) to change so that every expectation, a (verdict,
    record) pair of the small world, holds; None when no configuration of three rules does. Each
    rule's cheapest way to match each set of records is found first, then every three sets."""
    cheapest = []
    for r in range(3):
        current = [compared(rules[6 * r + k]) for k in VARIED]
        costs = {}
        for values in itertools.product(*[RULE_VALUES + (c,) for c in current]):
            matched = frozenset(j for j, (_, record) in enumerate(expectations)
                                if all(agrees(v, record[k]) for v, k in zip(values, VARIED)))
            cost = sum(v != c for v, c in zip(values, current))
            costs[matched] = min(cost, costs.get(matched, cost))
        cheapest.append(costs)
    best = None
    for sets in itertools.product(*(c.items() for c in cheapest)):
        cost = sum(c for _, c in sets)
        if best is not None and cost >= best:
            continue
        decided = [next((r + 1 for r in range(3) if j in sets[r][0]), 0)
                   for j in range(len(expectations))]
        if all(holds(v, rule) for (v, _), rule in zip(expectations, decided)):
            best = cost
    return best
