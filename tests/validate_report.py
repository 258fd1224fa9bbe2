#!/usr/bin/env python3
"""Validates JSON documents against a JSON Schema: validate_report.py SCHEMA DOCUMENT...

Prints one line per error and exits with status 1 when any document breaks
the schema, 0 when all keep it."""
import json
import sys

import jsonschema


def main(arguments):
    with open(arguments[0], encoding="utf-8") as schema_file:
        schema = json.load(schema_file)
    jsonschema.Draft7Validator.check_schema(schema)
    validator = jsonschema.Draft7Validator(schema)
    failed = False
    for path in arguments[1:]:
        with open(path, encoding="utf-8") as document_file:
            document = json.load(document_file)
        for error in validator.iter_errors(document):
            failed = True
            where = "/".join(str(part) for part in error.absolute_path)
            print(f"{path}: {where}: {error.message[:300]}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
