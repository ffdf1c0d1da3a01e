"""Why an expectation fails, in the words that packet-filter-check and the page both say it: one
table, which check_program.py runs through the checker and web_page_test.py through the page.

Each case is an expectations line against CONFIG, the worked example's rules, its record's
verdict, and the words of why it fails; each record has six fields, and is a record of no other
case, so that the page shows each in a row of its own."""

CONFIG = b"A1 B* * 80 * X\nC * * * * *\nD D D D D D\n"

CASES = [
    (b"passes C 1 2 3 4 5", b"blocked-by-2", "rule 2 blocks it and decides"),
    (b"blocked-by-3 C 9 9 9 9 9", b"blocked-by-2", "rule 2 blocks it and decides"),
    (b"passes A1 B 9 8 Q X", b"blocked-by-1", "rule 1 blocks it and decides"),
    (b"blocked-by-1 C 8 8 8 8 8", b"blocked-by-2", "rule 1: field 1 differs, A1 against C"),
    (b"blocked-by-2 D D D D D D", b"blocked-by-3", "rule 2: field 1 differs, C against D"),
    (b"blocked-by-1 A1 B7 9 80 Q Y", b"passes", "rule 1: field 6 differs, X against Y"),
    (b"blocked-by-3 D D D \xc3\xa9 D D", b"passes", "rule 3: field 4 differs, D against \u00e9"),
    (b"blocked A2 B7 9 80 Q X", b"passes",
     "no rule blocks it: rule 1: field 1 differs, A1 against A2; rule 2: field 1 differs, C "
     "against A2; rule 3: field 1 differs, D against A2"),
]


def expectations_file():
    return b"".join(line + b"\n" for line, _, _ in CASES)


def packet_input():
    """The records of the cases, one a line."""
    return b"".join(line.split(b" ", 1)[1] + b"\n" for line, _, _ in CASES)
