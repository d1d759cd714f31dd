#!/usr/bin/env python3
"""Prints the distinct page titles holding Chinese characters of an installed help package,
one a line, sorted. Made bench/data/pinyin_titles.tsv with make_corpus.js:
    apt-get install libreoffice-help-zh-cn
    tools/pinyin/corpus/extract_titles.py /usr/share/libreoffice/help/zh-CN > titles.txt
"""
import glob
import html
import re
import sys

titles = set()
for name in glob.glob(sys.argv[1] + "/**/*.html", recursive=True):
    text = open(name, encoding="utf-8", errors="replace").read()
    found = re.search(r"<title>(.*?)</title>", text, re.S)
    if found:
        title = html.unescape(found.group(1)).strip()
        if re.search("[\u4e00-\u9fff]", title) and "\t" not in title:
            titles.add(title)
print("\n".join(sorted(titles)))
