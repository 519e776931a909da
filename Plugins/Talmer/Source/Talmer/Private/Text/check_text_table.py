#!/usr/bin/env python3
"""Checks the hand-kept built-in text table (TalmerTextTable.inl next to this script).

Prints counts and every problem found; exits with 1 when there is a problem.
Rows whose translation equals the English text are listed for review, not as problems:
each of them should be a word a translator leaves alone (FPS, LAN, Ping, ...).

Usage: check_text_table.py [path/to/TalmerTextTable.inl]
"""

import os
import re
import sys

EXPECTED_ROWS = 415
LANGUAGES = ["en", "de", "fr", "es", "pt-BR"]
KEY_PATTERN = re.compile(r"^[A-Za-z]+\.[A-Za-z0-9]+(\.[A-Za-z0-9]+)?$")
PLACEHOLDER_PATTERN = re.compile(r"\{(\d+)\}")
STRING_PATTERN = re.compile(r'TEXT\("((?:[^"\\]|\\.)*)"\)')


def unescape(text):
	return re.sub(r"\\(.)", r"\1", text)


def parse_rows(path, problems):
	rows = []
	with open(path, encoding="utf-8") as source:
		for number, line in enumerate(source, start=1):
			stripped = line.strip()
			if not stripped or stripped.startswith("//"):
				continue
			if not (stripped.startswith("{") and stripped.endswith("},")):
				problems.append(f"line {number}: not a row: {stripped[:60]}")
				continue
			texts = [unescape(found) for found in STRING_PATTERN.findall(stripped)]
			leftover = STRING_PATTERN.sub("", stripped[1:-2]).replace(",", "").strip()
			if leftover:
				problems.append(f"line {number}: unexpected text outside strings: {leftover[:60]}")
			rows.append((number, texts))
	return rows


def placeholders(text):
	return set(PLACEHOLDER_PATTERN.findall(text))


def check(path):
	problems = []
	rows = parse_rows(path, problems)
	seen = {}
	same_as_english = {language: [] for language in LANGUAGES[1:]}

	for number, texts in rows:
		if len(texts) != 6:
			problems.append(f"line {number}: {len(texts)} strings instead of 6")
			continue
		key, english = texts[0], texts[1]
		if not KEY_PATTERN.match(key):
			problems.append(f"line {number}: malformed key '{key}'")
		if key in seen:
			problems.append(f"line {number}: key '{key}' already on line {seen[key]}")
		else:
			seen[key] = number
		for language, text in zip(LANGUAGES, texts[1:]):
			if not text:
				problems.append(f"{key}: empty {language} text")
				continue
			if text != text.strip() or "  " in text:
				problems.append(f"{key}: stray white space in {language} text")
			if text.count("{") != text.count("}") or len(PLACEHOLDER_PATTERN.findall(text)) != text.count("{"):
				problems.append(f"{key}: broken placeholder in {language} text '{text}'")
			if placeholders(text) != placeholders(english):
				problems.append(
					f"{key}: {language} placeholders {sorted(placeholders(text))} differ from en {sorted(placeholders(english))}"
				)
		for language, text in zip(LANGUAGES[1:], texts[2:]):
			if text == english:
				same_as_english[language].append(key)

	print(f"file: {path}")
	print(f"rows: {len(rows)}, unique keys: {len(seen)} (expected {EXPECTED_ROWS})")
	if len(seen) != EXPECTED_ROWS or len(rows) != EXPECTED_ROWS:
		problems.append(f"expected exactly {EXPECTED_ROWS} rows with unique keys")

	families = {}
	for key in seen:
		families.setdefault(key.split(".")[0], 0)
		families[key.split(".")[0]] += 1
	print("families: " + ", ".join(f"{family} {count}" for family, count in families.items()))

	print("translations equal to English (review: each must be one a translator leaves alone):")
	for language, keys in same_as_english.items():
		print(f"  {language} ({len(keys)}): {', '.join(keys) if keys else '-'}")

	if problems:
		print(f"problems ({len(problems)}):")
		for problem in problems:
			print(f"  {problem}")
		return 1
	print("problems: none")
	return 0


if __name__ == "__main__":
	default_path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "TalmerTextTable.inl")
	sys.exit(check(sys.argv[1] if len(sys.argv) > 1 else default_path))
