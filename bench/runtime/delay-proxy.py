#!/usr/bin/env python3
"""A TCP proxy that holds back every chunk it forwards for a fixed time, each way: the network between a web server
and a database on another host, on one machine. Chunks keep their order and do not wait for one another, so the
delay adds to each round trip without limiting the throughput. Threads and time.sleep, not an event loop, whose
timers round up to whole milliseconds.

    delay-proxy.py LISTEN_PORT TARGET_PORT DELAY_MS    (both on 127.0.0.1; prints "ready" when it listens)

When a connection ends it prints "connection: N round trips".
"""
import queue
import socket
import sys
import threading
import time


def forward(source, target, delay):
    """Copies source to target, each chunk sent DELAY seconds after it came; closes target's sending side at the end.
    Returns the number of chunks."""
    held = queue.Queue()
    chunks = 0

    def send():
        while True:
            due, chunk = held.get()
            if chunk is None:
                break
            # A sleep overshoots by a tenth of a millisecond or so: the last stretch is waited for on the clock.
            wait = due - time.monotonic()
            if wait > 0.0003:
                time.sleep(wait - 0.0002)
            while time.monotonic() < due:
                pass
            try:
                target.sendall(chunk)
            except OSError:
                break
        try:
            target.shutdown(socket.SHUT_WR)
        except OSError:
            pass

    sender = threading.Thread(target=send, daemon=True)
    sender.start()
    while True:
        try:
            chunk = source.recv(65536)
        except OSError:
            chunk = b''
        if not chunk:
            break
        held.put((time.monotonic() + delay, chunk))
        chunks += 1
    held.put((0, None))
    sender.join()
    return chunks


def serve(client, target_port, delay):
    try:
        server = socket.create_connection(('127.0.0.1', target_port))
    except OSError:
        client.close()
        return
    for s in (client, server):
        s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    back = threading.Thread(target=forward, args=(server, client, delay), daemon=True)
    back.start()
    sent = forward(client, server, delay)
    back.join()
    client.close()
    server.close()
    # A client writes each command in one piece and waits for its answer (all but the last, the goodbye), and the
    # server opens with its greeting: what the client sent, less one, is the round trips it waited for.
    print(f'connection: {max(0, sent - 1)} round trips', flush=True)


def main():
    if len(sys.argv) != 4:
        sys.exit('usage: delay-proxy.py LISTEN_PORT TARGET_PORT DELAY_MS')
    listen_port, target_port, delay = int(sys.argv[1]), int(sys.argv[2]), float(sys.argv[3]) / 1000
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind(('127.0.0.1', listen_port))
    listener.listen(128)
    print('ready', flush=True)
    while True:
        client, _ = listener.accept()
        threading.Thread(target=serve, args=(client, target_port, delay), daemon=True).start()


if __name__ == '__main__':
    try:
        main()
    except KeyboardInterrupt:
        pass
