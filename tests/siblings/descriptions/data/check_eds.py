# Reads an EDS file as INI with Python's configparser in strict mode: a duplicate section or key fails.
import configparser
import sys

parser = configparser.ConfigParser(strict=True, interpolation=None, delimiters=("=",))
parser.optionxform = str  # keys keep their case
with open(sys.argv[1], encoding="cp1252", newline="") as f:
    text = f.read()
if "\n" in text.replace("\r\n", ""):
    sys.exit("a line does not end in CR LF")
parser.read_string(text)
for section in parser.sections():
    if not parser.items(section):
        sys.exit(f"[{section}] has no keys")
print(len(parser.sections()))
