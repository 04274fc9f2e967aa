#!/usr/bin/env python3
"""The far end of a serial line for a Windows program under Wine.

Opens a pseudo-terminal, maps its slave as a free COM port of the Wine prefix and takes
orders from the test over TCP, one line each, answered with one line:

  SEND <hex>                  write the bytes at once
  SPACED <ms> <hex> <hex>...  write each group, <ms> apart
  RECV <count> <ms>           read until <count> bytes are in or <ms> pass: OK <hex>
  DISCARD                     drop what has arrived so far
  QUEUED <count> <ms>         wait until <count> sent bytes wait in the slave's input queue
  OPPOSITE                    set the line up unlike the logger's, before the program opens it
  TERMIOS                     the slave's line settings, as the program left them
  HANGUP                      close the pty: the cable is pulled
  RENEW                       a fresh pty behind the same port
  LINK <unix path>            map another free COM port to any path: OK COMn

Prints "READY <tcp port> COMn" once the port is mapped. Every mapping is removed at exit.
"""

import argparse
import fcntl
import os
import select
import signal
import socket
import struct
import sys
import termios
import time
import tty


class Ports:
    """COM ports of the prefix claimed by this peer; a link that exists belongs to another."""

    def __init__(self, prefix):
        self.folder = os.path.join(prefix, "dosdevices")
        self.claimed = []

    def claim(self, target):
        for n in range(40, 250):  # below 40 for the tests that name a port
            link = os.path.join(self.folder, "com%d" % n)
            try:
                os.symlink(target, link)
            except FileExistsError:
                continue
            self.claimed.append(link)
            return n
        raise RuntimeError("no free COM port")

    def retarget(self, n, target):
        link = os.path.join(self.folder, "com%d" % n)
        os.remove(link)
        os.symlink(target, link)

    def release(self):
        for link in self.claimed:
            try:
                os.remove(link)
            except FileNotFoundError:
                pass


class Line:
    def __init__(self):
        self.master, self.slave = os.openpty()
        tty.setraw(self.slave)
        self.path = os.ttyname(self.slave)
        os.set_blocking(self.master, False)

    def close(self):
        for fd in (self.master, self.slave):
            if fd is not None:
                os.close(fd)
        self.master = self.slave = None

    def send(self, data):
        while data:
            select.select([], [self.master], [])
            n = os.write(self.master, data)
            data = data[n:]

    def receive(self, count, seconds):
        got = b""
        deadline = time.monotonic() + seconds
        while len(got) < count:
            left = deadline - time.monotonic()
            if left <= 0:
                break
            ready, _, _ = select.select([self.master], [], [], left)
            if ready:
                try:
                    got += os.read(self.master, count - len(got))
                except (BlockingIOError, OSError):
                    time.sleep(0.01)
        return got

    def queued(self, count, seconds):
        deadline = time.monotonic() + seconds
        while True:
            waiting = struct.unpack("i", fcntl.ioctl(self.slave, termios.FIONREAD, b"\0" * 4))[0]
            if waiting >= count or time.monotonic() >= deadline:
                return waiting
            time.sleep(0.001)

    def opposite(self):
        iflag, oflag, cflag, lflag, ispeed, ospeed, cc = termios.tcgetattr(self.slave)
        cflag = (cflag & ~termios.CSIZE) | termios.CS7 | termios.PARENB | termios.CSTOPB
        cflag |= termios.CRTSCTS
        iflag |= termios.IXON | termios.IXOFF
        termios.tcsetattr(self.slave, termios.TCSANOW, [
            iflag, oflag, cflag, lflag, termios.B9600, termios.B9600, cc])

    def termios(self):
        iflag, oflag, cflag, lflag, ispeed, ospeed, cc = termios.tcgetattr(self.slave)
        size = {termios.CS5: 5, termios.CS6: 6, termios.CS7: 7, termios.CS8: 8}[
            cflag & termios.CSIZE]
        speeds = {getattr(termios, "B%d" % b): b for b in (9600, 19200, 38400, 57600, 115200)}
        on = lambda flags, bit: "1" if flags & bit else "0"
        return " ".join([
            "speed=%s" % speeds.get(ospeed, ospeed),
            "bits=%d" % size,
            "parity=" + on(cflag, termios.PARENB),
            "twostop=" + on(cflag, termios.CSTOPB),
            "rtscts=" + on(cflag, termios.CRTSCTS),
            "ixon=" + on(iflag, termios.IXON),
            "ixoff=" + on(iflag, termios.IXOFF),
            "icrnl=" + on(iflag, termios.ICRNL),
            "istrip=" + on(iflag, termios.ISTRIP),
            "icanon=" + on(lflag, termios.ICANON),
            "echo=" + on(lflag, termios.ECHO),
            "isig=" + on(lflag, termios.ISIG),
            "opost=" + on(oflag, termios.OPOST),
        ])


def serve(order, line, ports, port):
    word, _, rest = order.partition(" ")
    args = rest.split()
    if word == "SEND":
        line.send(bytes.fromhex(rest))
    elif word == "SPACED":
        gap = int(args[0]) / 1000
        for i, group in enumerate(args[1:]):
            if i:
                time.sleep(gap)
            line.send(bytes.fromhex(group))
    elif word == "RECV":
        return "OK " + line.receive(int(args[0]), int(args[1]) / 1000).hex()
    elif word == "DISCARD":
        line.receive(1 << 20, 0.05)
    elif word == "QUEUED":
        return "OK %d" % line.queued(int(args[0]), int(args[1]) / 1000)
    elif word == "OPPOSITE":
        line.opposite()
    elif word == "TERMIOS":
        return "OK " + line.termios()
    elif word == "HANGUP":
        line.close()
    elif word == "RENEW":
        line.close()
        fresh = Line()
        ports.retarget(port, fresh.path)
        return fresh
    elif word == "LINK":
        return "OK COM%d" % ports.claim(rest)
    else:
        return "ERROR unknown order " + word
    return "OK"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--prefix", required=True)
    options = parser.parse_args()

    # Ended by the runner when the program is done: the mappings go with it.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(0))
    ports = Ports(options.prefix)
    line = Line()
    try:
        port = ports.claim(line.path)
        listener = socket.socket()
        listener.bind(("127.0.0.1", 0))
        listener.listen(1)
        print("READY %d COM%d" % (listener.getsockname()[1], port), flush=True)
        # One test program, one connection; the peer ends with it.
        connection, _ = listener.accept()
        orders = connection.makefile("r")
        for order in orders:
            answer = serve(order.strip(), line, ports, port)
            if isinstance(answer, Line):
                line, answer = answer, "OK"
            connection.sendall((answer + "\n").encode())
    finally:
        ports.release()
        line.close()


if __name__ == "__main__":
    sys.exit(main())
