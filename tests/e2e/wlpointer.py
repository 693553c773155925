"""A pointer for a Wayland compositor that has none (a headless one): a
small client of the wlroots virtual-pointer protocol, speaking the Wayland
wire format itself. While it is connected the seat has a pointer, so the
compositor's own cursor commands click too."""
import os
import socket
import struct
import time

BTN_LEFT = 0x110


class VirtualPointer:
    def __init__(self, runtime_dir, display, extent):
        self.extent = extent
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(os.path.join(runtime_dir, display))
        self.next_id = 2  # 1 is the display
        self.buffer = b""
        registry = self.new_id()
        self.send(1, 1, struct.pack("<I", registry))  # wl_display.get_registry
        globals_ = self.roundtrip(registry)
        manager = globals_.get("zwlr_virtual_pointer_manager_v1")
        if manager is None:
            raise RuntimeError("the compositor offers no virtual pointer (zwlr_virtual_pointer_manager_v1)")
        self.manager = self.new_id()
        self.send(registry, 0, struct.pack("<I", manager[0]) + self.string("zwlr_virtual_pointer_manager_v1") +
                  struct.pack("<II", 1, self.manager))  # wl_registry.bind
        self.pointer = self.new_id()
        self.send(self.manager, 0, struct.pack("<II", 0, self.pointer))  # create_virtual_pointer(null seat)
        self.roundtrip(registry)

    def new_id(self):
        self.next_id += 1
        return self.next_id - 1

    @staticmethod
    def string(text):
        data = text.encode() + b"\0"
        return struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)

    def send(self, obj, opcode, args=b""):
        self.sock.sendall(struct.pack("<II", obj, (8 + len(args)) << 16 | opcode) + args)

    def roundtrip(self, registry):
        """Waits until the compositor has handled what was sent; the globals
        it announced meanwhile, by interface: (name, version)."""
        callback = self.new_id()
        self.send(1, 0, struct.pack("<I", callback))  # wl_display.sync
        found = {}
        while True:
            while len(self.buffer) < 8:
                chunk = self.sock.recv(4096)
                if not chunk:
                    raise RuntimeError("the compositor closed the connection")
                self.buffer += chunk
            obj, word = struct.unpack_from("<II", self.buffer)
            size, opcode = word >> 16, word & 0xFFFF
            while len(self.buffer) < size:
                self.buffer += self.sock.recv(4096)
            body, self.buffer = self.buffer[8:size], self.buffer[size:]
            if obj == 1 and opcode == 0:  # wl_display.error
                raise RuntimeError("Wayland protocol error: %r" % body)
            if obj == registry and opcode == 0:  # wl_registry.global
                name, length = struct.unpack_from("<II", body)
                interface = body[8:8 + length - 1].decode()
                version = struct.unpack_from("<I", body, 8 + length + (-length % 4))[0]
                found[interface] = (name, version)
            if obj == callback:
                return found

    def stamp(self):
        return int(time.monotonic() * 1000) & 0xFFFFFFFF

    def move(self, x, y):
        self.send(self.pointer, 1, struct.pack("<IIIII", self.stamp(), x, y, *self.extent))  # motion_absolute
        self.send(self.pointer, 4, struct.pack("<I", self.stamp()))  # frame

    def button(self, pressed, button=BTN_LEFT):
        self.send(self.pointer, 2, struct.pack("<III", self.stamp(), button, 1 if pressed else 0))
        self.send(self.pointer, 4, struct.pack("<I", self.stamp()))

    def close(self):
        self.sock.close()
