#!/usr/bin/python3
"""Loopback SMTP peer (aiosmtpd) for the mail tests.

Usage: smtp_peer.py SPOOL [--starttls CERT KEY] [--tls-old] [--auth USER:PASSWORD] [--auth-plain-ok]
                          [--reject-rcpt TEXT]
Listens on a free 127.0.0.1 port and prints one line "smtp=PORT" once it listens. Runs until
killed.

  --starttls CERT KEY  offers STARTTLS with that certificate
  --tls-old            (after --starttls) speaks TLS 1.0 at most: a client that asks for TLS 1.2
                       or later accepts STARTTLS but cannot set TLS up
  --auth USER:PASSWORD offers AUTH LOGIN and PLAIN and accepts only these credentials; only after
                       STARTTLS unless --auth-plain-ok is given
  --reject-rcpt TEXT   answers 550 to every recipient holding TEXT

Every accepted message becomes one file in SPOOL, named by its number ("0001.msg", ...), written
whole under a temporary name first: one line of TAB-separated items "from=<sender>",
"rcpt=<recipients, ';' between them>", "tls=<1 or 0>", "login=<user name or empty>",
"size=<bytes of data>", then the data bytes as received.
"""
import asyncio
import os
import ssl
import sys
import warnings

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Handler:
    def __init__(self, spool, reject):
        self.spool = spool
        self.reject = reject
        self.count = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if self.reject and self.reject in address:
            return "550 5.1.1 Recipient rejected: " + address
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.count += 1
        data = envelope.original_content or b""
        login = ""
        if isinstance(session.auth_data, LoginPassword):
            login = session.auth_data.login.decode("utf-8", "replace")
        head = "\t".join([
            "from=" + (envelope.mail_from or ""),
            "rcpt=" + ";".join(envelope.rcpt_tos),
            "tls=" + ("1" if session.ssl is not None else "0"),
            "login=" + login,
            "size=%d" % len(data),
        ])
        name = os.path.join(self.spool, "%04d.msg" % self.count)
        with open(name + ".tmp", "wb") as out:
            out.write(head.encode("utf-8") + b"\n" + data)
        os.rename(name + ".tmp", name)
        return "250 Message accepted"


def main():
    warnings.simplefilter("ignore")
    args = sys.argv[1:]
    spool = args.pop(0)
    options = {"hostname": "peer.test", "decode_data": False}
    credentials = None
    plain_ok = False
    reject = None
    while args:
        arg = args.pop(0)
        if arg == "--starttls":
            context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
            context.load_cert_chain(args.pop(0), args.pop(0))
            options["tls_context"] = context
        elif arg == "--tls-old":
            options["tls_context"].maximum_version = ssl.TLSVersion.TLSv1
        elif arg == "--auth":
            user, _, password = args.pop(0).partition(":")
            credentials = (user.encode(), password.encode())
        elif arg == "--auth-plain-ok":
            plain_ok = True
        elif arg == "--reject-rcpt":
            reject = args.pop(0)
        else:
            sys.exit("unknown argument " + arg)

    if credentials:
        def authenticator(server, session, envelope, mechanism, auth_data):
            ok = isinstance(auth_data, LoginPassword) and (auth_data.login, auth_data.password) == credentials
            return AuthResult(success=ok, auth_data=auth_data if ok else None)
        options["authenticator"] = authenticator
        options["auth_require_tls"] = not plain_ok
    else:
        # No AUTH offered at all.
        options["auth_exclude_mechanism"] = ["LOGIN", "PLAIN"]

    handler = Handler(spool, reject)
    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    server = loop.run_until_complete(
        loop.create_server(lambda: SMTP(handler, loop=loop, **options), "127.0.0.1", 0))
    print("smtp=%d" % server.sockets[0].getsockname()[1], flush=True)
    loop.run_forever()


if __name__ == "__main__":
    main()
