#!/usr/bin/python3
"""Reads an exported report the way another program would and prints what it
found as JSON, for the export tests.

  readExport.py xls FILE   -> {"rows": [[cell, ...], ...]}   (xlrd)
  readExport.py xlsx FILE  -> {"rows": [[cell, ...], ...]}   (the sheet's XML)
  readExport.py html FILE  -> {"texts": [...], "balanced": true|false}
Rows list every row from the first to the last, cells from column A to the
row's last filled one, empty cells as "".
"""

import json
import re
import sys
import zipfile
import xml.etree.ElementTree as ElementTree
from html.parser import HTMLParser


def rows_from(cells):
    if not cells:
        return []
    last_row = max(row for row, _ in cells)
    rows = []
    for row in range(last_row + 1):
        columns = [column for r, column in cells if r == row]
        width = max(columns) + 1 if columns else 0
        rows.append([cells.get((row, column), "") for column in range(width)])
    return rows


def read_xls(path):
    import xlrd
    sheet = xlrd.open_workbook(path).sheet_by_index(0)
    cells = {}
    for row in range(sheet.nrows):
        for column in range(sheet.ncols):
            value = sheet.cell_value(row, column)
            if value != "":
                cells[(row, column)] = value
    return {"rows": rows_from(cells), "sheet": sheet.name}


def read_xlsx(path):
    space = {"s": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}
    with zipfile.ZipFile(path) as archive:
        shared = []
        if "xl/sharedStrings.xml" in archive.namelist():
            for item in ElementTree.fromstring(archive.read("xl/sharedStrings.xml")).findall("s:si", space):
                shared.append("".join(text.text or "" for text in item.iter("{%s}t" % space["s"])))
        sheet = ElementTree.fromstring(archive.read("xl/worksheets/sheet1.xml"))
    cells = {}
    for cell in sheet.iter("{%s}c" % space["s"]):
        letters, number = re.match(r"([A-Z]+)(\d+)", cell.get("r")).groups()
        column = 0
        for letter in letters:
            column = column * 26 + ord(letter) - ord("A") + 1
        value = cell.find("s:v", space)
        text = value.text if value is not None else ""
        if cell.get("t") == "s":
            text = shared[int(text)]
        cells[(int(number) - 1, column - 1)] = text
    return {"rows": rows_from(cells)}


class Texts(HTMLParser):
    VOID = {"meta", "img", "br", "hr", "link", "input"}

    def __init__(self):
        super().__init__()
        self.texts = []
        self.open = []
        self.balanced = True

    def handle_starttag(self, tag, attributes):
        if tag not in self.VOID:
            self.open.append(tag)

    def handle_startendtag(self, tag, attributes):
        pass

    def handle_endtag(self, tag):
        if not self.open or self.open.pop() != tag:
            self.balanced = False

    def handle_data(self, data):
        if data.strip() and (not self.open or self.open[-1] not in ("style", "title")):
            self.texts.append(data)


def read_html(path):
    parser = Texts()
    with open(path, encoding="utf-8") as source:
        parser.feed(source.read())
    parser.close()
    return {"texts": parser.texts, "balanced": parser.balanced and not parser.open}


readers = {"xls": read_xls, "xlsx": read_xlsx, "html": read_html}
print(json.dumps(readers[sys.argv[1]](sys.argv[2]), ensure_ascii=False))
