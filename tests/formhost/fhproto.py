"""The host side of formhost's request protocol, for tests and demonstrations.

A frame is a 4-byte big-endian length that counts itself, then the payload: 22 big-endian
32-bit words and a string heap. Word 0 holds the payload length, word 1 the client error
(0 in a request), word 2 the request or reply code, the words from 3 on the fields. A
string field holds the 1-based offset of a NUL-terminated string in the heap (0 is the
empty string); a value is two words, its wire type (0 VOID, 1 INT, 2 STRING) and then the
integer or the string's offset.

    host = Host()                       # listens on a loopback port: host.port
    ... start formhost with -connect 127.0.0.1:<host.port> ...
    host.accept(timeout=30)
    host.send(load("app.dlg"))
    reply = host.reply(timeout=10)      # a Reply, or None when nothing came in time
    assert reply.code == LOAD and reply.iv == 0

The request builders (stop, debug, new, delete, set_value, get, load, draw, do, popup,
rule, func, async_mode, help_tag) return payloads; frame() puts the length word in front.
Host.send_raw() sends any bytes as they are, for frames that are wrong on purpose. Every
wait of the Host is bounded by the time-out it is given."""

import select
import socket
import struct
import time

STOP, DEBUG, NEW, DEL, SET, GET, LOAD, DRAW, DO = 2, 3, 4, 5, 6, 7, 8, 9, 10
STATUS, POPUP, RULE, FUNC, ASYNC, HELP = 12, 13, 14, 15, 16, 17

NAMES = {STOP: "STOP", DEBUG: "DEBUG", NEW: "NEW", DEL: "DEL", SET: "SET", GET: "GET",
         LOAD: "LOAD", DRAW: "DRAW", DO: "DO", STATUS: "STATUS", POPUP: "POPUP",
         RULE: "RULE", FUNC: "FUNC", ASYNC: "ASYNC", HELP: "HELP"}

WORDS = 22
FIXED = WORDS * 4
VOID, INT, STRING = 0, 1, 2
ENCODING = "latin-1"


class Payload:
    """A payload being built: the fixed words and the string heap."""

    def __init__(self, code, client_error=0):
        self.words = [0] * WORDS
        self.words[1] = client_error
        self.words[2] = code
        self.heap = b""

    def string(self, w, text):
        """Puts text into the heap (NUL-terminated, padded to 4 bytes) and its offset into
        word w; the empty string is offset 0."""
        if text is None or text == "":
            self.words[w] = 0
            return
        data = text.encode(ENCODING) if isinstance(text, str) else bytes(text)
        self.words[w] = len(self.heap) + 1
        data += b"\0"
        self.heap += data + b"\0" * (-len(data) % 4)

    def value(self, w, v):
        """A value into words w and w + 1: None is VOID, an int INT, a str STRING."""
        if v is None:
            self.words[w], self.words[w + 1] = VOID, 0
        elif isinstance(v, int):
            self.words[w], self.words[w + 1] = INT, v
        else:
            self.words[w] = STRING
            self.string(w + 1, v)

    def bytes(self):
        self.words[0] = FIXED + len(self.heap)
        return struct.pack(">22I", *(x & 0xFFFFFFFF for x in self.words)) + self.heap


def frame(payload):
    """The frame of a payload: its length word (counting itself) in front."""
    return struct.pack(">I", len(payload) + 4) + payload


def _fields(code, strings=(), ints=()):
    p = Payload(code)
    for w, s in strings:
        p.string(w, s)
    for w, i in ints:
        p.words[w] = i
    return p.bytes()


def stop():
    return _fields(STOP)


def debug(level):
    return _fields(DEBUG, ints=[(3, level)])


def new(path, classname):
    return _fields(NEW, strings=[(3, path), (4, classname)])


def delete(path):
    return _fields(DEL, strings=[(3, path)])


def set_value(path, value):
    p = Payload(SET)
    p.string(3, path)
    p.value(4, value)
    return p.bytes()


def get(path):
    return _fields(GET, strings=[(3, path)])


def load(name):
    return _fields(LOAD, strings=[(3, name)])


def draw(path):
    return _fields(DRAW, strings=[(3, path)])


def do(path):
    return _fields(DO, strings=[(3, path)])


def popup(text, buttons, title="", default=1, style=-1, x=0, y=0, parent="", btn_style=0):
    p = Payload(POPUP)
    p.words[3], p.words[4] = style, btn_style
    p.string(5, parent)
    p.words[6], p.words[7] = x, y
    p.string(8, title)
    p.string(9, text)
    p.words[10] = len(buttons)
    for i, label in enumerate(buttons[:5]):
        p.string(11 + i, label)
    p.words[16] = default
    return p.bytes()


def rule(name, path="", args=()):
    p = Payload(RULE)
    p.string(3, name)
    p.string(4, path)
    p.words[5] = len(args)
    for i, a in enumerate(args[:8]):
        p.value(6 + 2 * i, a)
    return p.bytes()


def func(name, args=()):
    p = Payload(FUNC)
    p.string(3, name)
    p.words[4] = len(args)
    for i, a in enumerate(args[:8]):
        p.value(5 + 2 * i, a)
    return p.bytes()


def async_mode(mode):
    return _fields(ASYNC, ints=[(3, mode)])


def help_tag(tag):
    return _fields(HELP, strings=[(3, tag)])


class Reply:
    """A decoded reply: code, client error, iv (the mode for ASYNC), value (GET, RULE,
    FUNC: None, an int or a str), rule and path (DO), button (POPUP)."""

    def __init__(self, payload):
        if len(payload) < FIXED:
            raise ValueError(f"reply of {len(payload)} bytes is shorter than {FIXED}")
        self.raw = payload
        w = struct.unpack(">22i", payload[:FIXED])
        self.words = w
        self.heap = payload[FIXED:]
        self.length, self.client_error, self.code, self.iv = w[0], w[1], w[2], w[3]
        self.value = self.rule = self.path = self.button = None
        if self.code in (GET, RULE, FUNC):
            self.value = self._value(4)
        elif self.code == DO:
            self.rule, self.path = w[4], self._string(w[5])
        elif self.code == POPUP:
            self.button = w[4]

    def _string(self, offset):
        if offset == 0:
            return ""
        if offset < 0 or offset > len(self.heap):
            raise ValueError(f"string offset {offset} outside a heap of {len(self.heap)} bytes")
        data = self.heap[offset - 1:]
        return data[:data.find(b"\0")].decode(ENCODING) if b"\0" in data else \
            data.decode(ENCODING)

    def _value(self, w):
        kind = self.words[w]
        if kind == INT:
            return self.words[w + 1]
        if kind == STRING:
            return self._string(self.words[w + 1])
        return None

    def __repr__(self):
        name = NAMES.get(self.code, str(self.code))
        parts = [f"iv={self.iv}"]
        if self.code in (GET, RULE, FUNC):
            parts.append(f"value={self.value!r}")
        if self.code == DO:
            parts += [f"rule={self.rule}", f"path={self.path!r}"]
        if self.code == POPUP:
            parts.append(f"button={self.button}")
        if self.client_error:
            parts.append(f"client_error={self.client_error}")
        return f"{name}({', '.join(parts)})"


class LinkClosed(Exception):
    """The program closed or reset the link; what: 'eof' or 'reset'."""

    def __init__(self, what):
        super().__init__(what)
        self.what = what


class Host:
    """The host end of the link: listens on a loopback port, takes one connection, sends
    requests and reads replies. Every wait is bounded."""

    def __init__(self):
        self.sock = socket.socket()
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(1)
        self.port = self.sock.getsockname()[1]
        self.conn = None
        self.buffer = b""

    def accept(self, timeout, alive=lambda: True):
        """Takes the connection within timeout seconds; alive() is asked every half second
        and a false answer gives up at once. True when connected."""
        end = time.time() + timeout
        self.sock.settimeout(0.5)
        while time.time() < end and alive():
            try:
                self.conn = self.sock.accept()[0]
                self.conn.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
                return True
            except socket.timeout:
                pass
        return False

    def send(self, payload):
        """Sends one request frame."""
        self.conn.sendall(frame(payload))

    def send_raw(self, data):
        self.conn.sendall(data)

    def _fill(self, n, end):
        """Reads until the buffer holds n bytes; False when the time ran out."""
        while len(self.buffer) < n:
            left = end - time.time()
            if left <= 0:
                return False
            ready, _, _ = select.select([self.conn], [], [], min(left, 0.5))
            if not ready:
                continue
            try:
                got = self.conn.recv(65536)
            except ConnectionResetError:
                raise LinkClosed("reset")
            if not got:
                raise LinkClosed("eof")
            self.buffer += got
        return True

    def reply(self, timeout=10):
        """The next reply, or None when none arrived within timeout seconds. Raises
        LinkClosed when the link ends first, ValueError on a frame that is not a reply."""
        end = time.time() + timeout
        if not self._fill(4, end):
            return None
        length = struct.unpack(">I", self.buffer[:4])[0]
        if length < 4 + FIXED:
            raise ValueError(f"reply frame length {length}")
        if not self._fill(length, time.time() + max(timeout, 5)):
            raise ValueError("reply frame cut short")
        payload, self.buffer = self.buffer[4:length], self.buffer[length:]
        return Reply(payload)

    def request(self, payload, timeout=10):
        """Sends a request and returns its reply (None after timeout seconds)."""
        self.send(payload)
        return self.reply(timeout)

    def silent(self, seconds):
        """True when nothing arrives for that many seconds (the link may end meanwhile:
        then False)."""
        try:
            return not self._fill(len(self.buffer) + 1, time.time() + seconds)
        except LinkClosed:
            return False

    def wait_closed(self, timeout):
        """Reads and drops until the program ends the link: 'eof', 'reset', or None when it
        did not end within timeout seconds."""
        end = time.time() + timeout
        try:
            while self._fill(len(self.buffer) + 1, end):
                self.buffer = b""
        except LinkClosed as e:
            return e.what
        return None

    def close(self, reset=False):
        """Closes the link (reset: abortively, the peer sees a reset) and stops listening."""
        if self.conn is not None:
            if reset:
                self.conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER,
                                     struct.pack("ii", 1, 0))
            self.conn.close()
            self.conn = None
        self.sock.close()
