#!/usr/bin/python3
"""check_copyright.py COPYRIGHT LICENSE

Fails unless COPYRIGHT is a Debian machine-readable copyright file (format 1.0) that puts every
file under the Expat (MIT) licence of the Quorvik developers and quotes LICENSE's permission
notice word for word.
"""
import re
import sys

from debian.copyright import Copyright, Error

FORMAT = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"


def words(text):
    return re.sub(r"\s+", " ", text).strip()


def main(copyright_path, license_path):
    with open(copyright_path, encoding="utf-8") as file:
        try:
            parsed = Copyright(file, strict=True)
        except Error as error:
            print(f"FAIL: {copyright_path} is not in the machine-readable format: {error}",
                  file=sys.stderr)
            return 1
    with open(license_path, encoding="utf-8") as file:
        license_text = file.read()

    failures = []
    if parsed.header.format != FORMAT:
        failures.append(f"Format is {parsed.header.format!r}")
    every_file = parsed.find_files_paragraph("usr/bin/quorvik")
    if every_file is None or every_file.files != ("*",):
        failures.append("no Files: * paragraph")
    else:
        if every_file.license.synopsis != "Expat":
            failures.append(f"Files: * is under {every_file.license.synopsis!r}")
        if "Quorvik developers" not in every_file.copyright:
            failures.append(f"Copyright: {every_file.copyright!r}")
    quoted = [p.license for p in parsed.all_license_paragraphs() if p.license.synopsis == "Expat"]
    notice = license_text[license_text.index("Permission is hereby granted"):]
    if not quoted or words(quoted[0].text.replace("\n.\n", "\n\n")) != words(notice):
        failures.append("the Expat licence text is not LICENSE's permission notice")

    for failure in failures:
        print(f"FAIL: {copyright_path}: {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
