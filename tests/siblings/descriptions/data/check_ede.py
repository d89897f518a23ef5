# Reads an EDE file as CSV (semicolons): every line holds 7 fields, each ended by a semicolon.
import csv
import sys

with open(sys.argv[1], encoding="cp1252", newline="") as f:
    text = f.read()
if "\n" in text.replace("\r\n", ""):
    sys.exit("a line does not end in CR LF")
rows = list(csv.reader(text.split("\r\n")[:-1], delimiter=";", quoting=csv.QUOTE_NONE))
for number, row in enumerate(rows, 1):
    if len(row) != 8 or row[7] != "":
        sys.exit(f"line {number}: {len(row) - 1} fields: {row}")
print(len(rows))
