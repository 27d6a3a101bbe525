#!/usr/bin/python3
"""Prints a received message as JSON, the way a mail reader sees it: its
headers decoded (name: value, in order) and each leaf part with its type,
file name and decoded payload in hexadecimal."""

import email
import json
import sys
from email import policy

with open(sys.argv[1], "rb") as source:
    message = email.message_from_binary_file(source, policy=policy.default)
parts = []
for part in message.walk():
    if part.is_multipart():
        continue
    payload = part.get_payload(decode=True) or b""
    parts.append({"type": part.get_content_type(), "filename": part.get_filename() or "",
                  "payload": payload.hex()})
print(json.dumps({"headers": [[name, str(value)] for name, value in message.items()], "parts": parts}))
