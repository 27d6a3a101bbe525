#!/usr/bin/python3
"""A real SMTP server for the mail tests, on the loopback address only.

Makes a test certificate authority, a server certificate signed by it (for
localhost and 127.0.0.1) and a second, unrelated authority, then listens on
three free ports:
  starttls  - plain connection, STARTTLS required, login required;
  implicit  - TLS from the first byte, login required;
  plain     - no TLS offered at all, login required.
Writes into FOLDER: ca.pem, other-ca.pem, and "ports" (name=port lines, written
last, so that its presence means ready). Each accepted message is saved as
messages/N.eml (the bytes as received) with messages/N.envelope (MAIL FROM and
RCPT TO lines). events.txt gets one line per connection ("connect NAME") and
per login attempt ("auth NAME LOGIN ok|refused"); passwords are never written.
Runs until its standard input closes or it is terminated, and stops by itself
after --lifetime seconds.
"""

import argparse
import asyncio
import logging
import os
import signal
import ssl
import subprocess
import sys
import warnings

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def run(*command):
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_authority(folder, name):
    key = os.path.join(folder, name + "-key.pem")
    cert = os.path.join(folder, name + ".pem")
    run("openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
        "-keyout", key, "-out", cert, "-days", "2", "-subj", "/CN=" + name,
        "-addext", "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    return key, cert


def make_server_certificate(folder, ca_key, ca_cert):
    key = os.path.join(folder, "server-key.pem")
    request = os.path.join(folder, "server.csr")
    cert = os.path.join(folder, "server.pem")
    extensions = os.path.join(folder, "server.ext")
    with open(extensions, "w") as out:
        out.write("subjectAltName=DNS:localhost,IP:127.0.0.1\n"
                  "extendedKeyUsage=serverAuth\nbasicConstraints=CA:FALSE\n")
    run("openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
        "-keyout", key, "-out", request, "-subj", "/CN=localhost")
    run("openssl", "x509", "-req", "-in", request, "-CA", ca_cert, "-CAkey", ca_key, "-CAcreateserial",
        "-out", cert, "-days", "2", "-extfile", extensions)
    return key, cert


class Recorder:
    def __init__(self, folder):
        self.folder = folder
        self.messages = os.path.join(folder, "messages")
        os.makedirs(self.messages, exist_ok=True)
        self.count = 0

    def event(self, line):
        with open(os.path.join(self.folder, "events.txt"), "a", encoding="utf-8") as out:
            out.write(line + "\n")

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        base = os.path.join(self.messages, str(self.count))
        with open(base + ".envelope", "w", encoding="utf-8") as out:
            out.write("MAIL FROM " + envelope.mail_from + "\n")
            for recipient in envelope.rcpt_tos:
                out.write("RCPT TO " + recipient + "\n")
        with open(base + ".eml", "wb") as out:
            out.write(envelope.original_content)
        self.event("message " + str(self.count))
        return "250 Message accepted"


class RecordingSMTP(SMTP):
    def __init__(self, recorder, name, *args, **kwargs):
        super().__init__(recorder, *args, **kwargs)
        self.listener_name = name
        self.recorder = recorder

    def connection_made(self, transport):
        # STARTTLS makes the session start over on the secured transport:
        # that is still the same connection.
        if not getattr(self, "counted", False):
            self.counted = True
            self.recorder.event("connect " + self.listener_name)
        super().connection_made(transport)


def authenticator_for(recorder, name, user, password):
    def authenticate(server, session, envelope, mechanism, auth_data):
        if not isinstance(auth_data, LoginPassword):
            recorder.event("auth " + name + " ? refused")
            return AuthResult(success=False, handled=False)
        login = auth_data.login.decode("utf-8", "replace")
        accepted = login == user and auth_data.password.decode("utf-8", "replace") == password
        recorder.event("auth " + name + " " + login + (" ok" if accepted else " refused"))
        return AuthResult(success=accepted, handled=False)
    return authenticate


async def serve(arguments):
    folder = arguments.folder
    ca_key, ca_cert = make_authority(folder, "ca")
    make_authority(folder, "other-ca")
    key, cert = make_server_certificate(folder, ca_key, ca_cert)
    context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    context.load_cert_chain(cert, key)

    recorder = Recorder(folder)
    loop = asyncio.get_running_loop()
    listeners = {
        "starttls": dict(tls_context=context, require_starttls=True),
        # aiosmtpd does not see the TLS under it: AUTH is allowed as it is.
        "implicit": dict(auth_require_tls=False),
        "plain": dict(auth_require_tls=False),
    }
    servers = {}
    for name, options in listeners.items():
        def factory(name=name, options=options):
            return RecordingSMTP(recorder, name, hostname="localhost", auth_required=True,
                                 authenticator=authenticator_for(recorder, name, arguments.user, arguments.password),
                                 **options)
        servers[name] = await loop.create_server(factory, host="127.0.0.1", port=0,
                                                 ssl=context if name == "implicit" else None)
    ports = os.path.join(folder, "ports")
    with open(ports + ".new", "w") as out:
        for name, server in servers.items():
            out.write(name + "=" + str(server.sockets[0].getsockname()[1]) + "\n")
    os.replace(ports + ".new", ports)

    stop = asyncio.Event()
    loop.add_signal_handler(signal.SIGTERM, stop.set)
    loop.add_signal_handler(signal.SIGINT, stop.set)
    loop.add_reader(sys.stdin.fileno(), lambda: stop.set() if not os.read(sys.stdin.fileno(), 4096) else None)
    try:
        await asyncio.wait_for(stop.wait(), timeout=arguments.lifetime)
    except asyncio.TimeoutError:
        pass
    for server in servers.values():
        server.close()


def main():
    # The library's warnings about its own options and its tracebacks of
    # refused handshakes are expected here.
    warnings.simplefilter("ignore")
    logging.getLogger("mail.log").setLevel(logging.CRITICAL)
    parser = argparse.ArgumentParser()
    parser.add_argument("--folder", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--lifetime", type=float, default=300)
    asyncio.run(serve(parser.parse_args()))


if __name__ == "__main__":
    main()
