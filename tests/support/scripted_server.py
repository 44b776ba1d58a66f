#!/ usr / bin / env python3
"""Scripted game/login server for the client's loopback tests.

Usage: scripted_server.py SCRIPT.json RESULT.txt KEYS.json

Listens on 127.0.0.1 on a free port, prints "PORT <n>" on stdout, then serves the scripted
connections one after another. The script is a JSON object:

  {"accept_timeout": 240, "connections": [{"checksum": false, "steps": [...]}, ...]}

Each connection is waited for at most accept_timeout seconds (240 when not given: the first one is
waited for from the server's start, before the client has started, and a client slowed down by the
sanitizers on a loaded machine may take long to come; the wait ends when it does, and a test that is
done ends the server).

Steps (each an object with "op"):
  recv        read one client frame. Options: "rsa_at" (offset of a 128-byte RSA block in the plain
              message), "rsa_key" ("key1"/"key2"), "take_xtea_key" (use the key found at bytes 1..16
              of the deciphered block for every later frame in both directions), "timeout".
  send        send one frame with body "body" (hex; the letters PORT stand for the server's own
              port as a little-endian U16, so a character list can name this server). Options: "split" ("bytes": one byte per write),
              "delay" (seconds between split writes), "bad_checksum", "length" (outer length value),
              "inner_length" (inner length value).
  send_many   several frames ("bodies", list of hex) in one write.
  raw         send the bytes "hex" as they are.
  close       close the connection.
  silence     keep the connection open and send nothing for "seconds".
  wait_close  read until the client closes ("timeout");
extra bytes are reported.recv_many read "count" unciphered frames; reports their number and the Adler-32 of their bodies.
  set_xtea    use the key "key" (hex, 16 bytes) for later frames.
  quiet       keep reading for "seconds"; whatever the client sends meanwhile is reported as
              trailing bytes (a client that closes ends the connection).

Result file, one line per fact:
  conn <i>
  frame raw=<hex> plain=<hex> rsa=<hex> checksum=<0|1>
  many <count> <adler32>
  trailing <hex>
  client_closed
  error <text>
"""
import json
import select
import socket
import struct
import sys
import time
import zlib

DELTA = 0x9E3779B9
MASK = 0xFFFFFFFF


def adler32(data):
    return zlib.adler32(data) & 0xFFFFFFFF


def xtea_blocks(key, data, decipher):
    k = struct.unpack('<4I', key)
    out = bytearray()
    for pos in range(0, len(data) - len(data) % 8, 8):
        a, b = struct.unpack_from('<2I', data, pos)
        if decipher:
            s = (DELTA * 32) & MASK
            for _ in range(32):
                b = (b - (((((a << 4) & MASK) ^ (a >> 5)) + a) ^ (s + k[(s >> 11) & 3]))) & MASK
                s = (s - DELTA) & MASK
                a = (a - (((((b << 4) & MASK) ^ (b >> 5)) + b) ^ (s + k[s & 3]))) & MASK
        else:
            s = 0
            for _ in range(32):
                a = (a + (((((b << 4) & MASK) ^ (b >> 5)) + b) ^ (s + k[s & 3]))) & MASK
                s = (s + DELTA) & MASK
                b = (b + (((((a << 4) & MASK) ^ (a >> 5)) + a) ^ (s + k[(s >> 11) & 3]))) & MASK
        out += struct.pack('<2I', a, b)
    return bytes(out)


def rsa_decipher(block, key):
    n, p, q = int(key['n']), int(key['p']), int(key['q'])
    d = pow(65537, -1, (p - 1) * (q - 1))
    m = pow(int.from_bytes(block, 'big'), d, n)
    return m.to_bytes(128, 'big')


class Session:
    def __init__(self, sock, plan, keys, out, port):
        self.sock = sock
        self.port_hex = struct.pack('<H', port).hex()
        self.checksum = bool(plan.get('checksum', False))
        self.xtea = None
        self.keys = keys
        self.out = out
        self.pending = b''

    def read_exact(self, n, timeout):
        end = time.monotonic() + timeout
        while len(self.pending) < n:
            left = end - time.monotonic()
            if left <= 0:
                raise TimeoutError('timed out waiting for %d bytes' % n)
            r, _, _ = select.select([self.sock], [], [], left)
            if not r:
                continue
            chunk = self.sock.recv(65536)
            if not chunk:
                raise EOFError('client closed')
            self.pending += chunk
        data, self.pending = self.pending[:n], self.pending[n:]
        return data

    def frame(self, body, bad_checksum=False, length=None, inner_length=None):
        inner = struct.pack('<H', len(body) if inner_length is None else inner_length) + body
        if self.xtea is not None:
            if len(inner) % 8:
                inner += b'\xac' * (8 - len(inner) % 8)
            inner = xtea_blocks(self.xtea, inner, False)
        if self.checksum:
            s = adler32(inner)
            if bad_checksum:
                s ^= 1
            inner = struct.pack('<I', s) + inner
        return struct.pack('<H', len(inner) if length is None else length) + inner

    def step(self, st):
        op = st['op']
        if op == 'recv':
            timeout = st.get('timeout', 10)
            head = self.read_exact(2, timeout)
            (length,) = struct.unpack('<H', head)
            rest = self.read_exact(length, timeout)
            raw = head + rest
            ok = 1
            body = rest
            if self.checksum:
                (s,) = struct.unpack_from('<I', rest, 0)
                body = rest[4:]
                ok = 1 if adler32(body) == s else 0
            plain = body
            if self.xtea is not None:
                dec = xtea_blocks(self.xtea, body, True)
                (inner,) = struct.unpack_from('<H', dec, 0) if len(dec) >= 2 else (0,)
                plain = dec[2:2 + inner]
            rsa = b''
            if 'rsa_at' in st:
                at = st['rsa_at']
                rsa = rsa_decipher(plain[at:at + 128], self.keys[st.get('rsa_key', 'key2')])
                if st.get('take_xtea_key'):
                    self.xtea = rsa[1:17]
            self.out.write('frame raw=%s plain=%s rsa=%s checksum=%d\n' % (raw.hex(), plain.hex(), rsa.hex(), ok))
        elif op == 'recv_many':
            count = 0
            total = bytearray()
            for _ in range(st['count']):
                head = self.read_exact(2, st.get('timeout', 20))
                (length,) = struct.unpack('<H', head)
                rest = self.read_exact(length, st.get('timeout', 20))
                total += rest[4:] if self.checksum else rest
                count += 1
            self.out.write('many %d %d\n' % (count, adler32(bytes(total))))
        elif op == 'send':
            data = self.frame(bytes.fromhex(st.get('body', '').replace('PORT', self.port_hex)),
                              st.get('bad_checksum', False),
                              st.get('length'), st.get('inner_length'))
            if st.get('split') == 'bytes':
                for i in range(len(data)):
                    self.sock.sendall(data[i:i + 1])
                    time.sleep(st.get('delay', 0.01))
            else:
                self.sock.sendall(data)
        elif op == 'send_many':
            self.sock.sendall(b''.join(self.frame(bytes.fromhex(b)) for b in st['bodies']))
        elif op == 'raw':
            self.sock.sendall(bytes.fromhex(st['hex']))
        elif op == 'quiet':
            end = time.monotonic() + st.get('seconds', 0.3)
            extra = self.pending
            self.pending = b''
            closed = False
            while not closed:
                left = end - time.monotonic()
                if left <= 0:
                    break
                r, _, _ = select.select([self.sock], [], [], left)
                if not r:
                    continue
                try:
                    chunk = self.sock.recv(65536)
                except ConnectionResetError:
                    chunk = b''
                if not chunk:
                    closed = True
                extra += chunk
            if extra:
                self.out.write('trailing %s\n' % extra.hex())
            if closed:
                self.out.write('client_closed\n')
                return False
        elif op == 'set_xtea':
            self.xtea = bytes.fromhex(st['key'])
        elif op == 'silence':
            time.sleep(st.get('seconds', 1))
        elif op == 'sleep':
            time.sleep(st.get('seconds', 0.1))
        elif op == 'close':
            self.sock.close()
            return False
        elif op == 'wait_close':
            end = time.monotonic() + st.get('timeout', 10)
            extra = self.pending
            self.pending = b''
            while True:
                left = end - time.monotonic()
                if left <= 0:
                    raise TimeoutError('client did not close')
                r, _, _ = select.select([self.sock], [], [], left)
                if not r:
                    continue
                try:
                    chunk = self.sock.recv(65536)
                except ConnectionResetError:
                    chunk = b''
                if not chunk:
                    break
                extra += chunk
            if extra:
                self.out.write('trailing %s\n' % extra.hex())
            self.out.write('client_closed\n')
        else:
            raise ValueError('unknown op ' + op)
        return True


def main():
    script = json.load(open(sys.argv[1]))
    out = open(sys.argv[2], 'w')
    keys = json.load(open(sys.argv[3]))
    listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(('127.0.0.1', 0))
    listener.listen(8)
    print('PORT %d' % listener.getsockname()[1], flush=True)
    for i, plan in enumerate(script.get('connections', [])):
        out.write('conn %d\n' % i)
        out.flush()
        listener.settimeout(script.get('accept_timeout', 240))
        try:
            sock, _ = listener.accept()
        except socket.timeout:
            out.write('error no connection\n')
            break
        sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        session = Session(sock, plan, keys, out, listener.getsockname()[1])
        try:
            for st in plan.get('steps', []):
                if not session.step(st):
                    break
                out.flush()
        except EOFError:
            out.write('client_closed\n')
        except Exception as e:  # reported to the test, which fails on it
            out.write('error %s\n' % str(e).replace('\n', ' '))
        try:
            sock.close()
        except OSError:
            pass
        out.flush()
    out.write('end\n')
    out.close()


if __name__ == '__main__':
    main()
