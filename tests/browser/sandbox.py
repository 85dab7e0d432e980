"""Keeps a script that opens sockets off real networks, however it is started:
unless loopback is the only interface, it runs itself again inside a
loopback-only namespace (scripts/loopback-only.sh), and refuses to run when
that was tried already. The Python twin of tests/support/Sandbox.cpp.
"""

import os
import socket
import sys

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "loopback-only.sh")


def enter_loopback_only():
    if [name for _, name in socket.if_nameindex()] == ["lo"]:
        return
    if os.environ.get("VORN_SANDBOX_ENTERED"):
        sys.exit("refusing to run: this is not the network the script was written for")
    os.environ["VORN_SANDBOX_ENTERED"] = "1"
    os.execv("/bin/bash", ["/bin/bash", SCRIPT, sys.executable, os.path.abspath(sys.argv[0]), *sys.argv[1:]])
