#!/usr/bin/env python3
"""Reads and mends the protection fields of a 64-bit Windows executable.

  pe_image.py link-load-config EXE   points the image's load-configuration directory at
                                     the record named _load_config_used (for linkers
                                     that do not do it themselves)
  pe_image.py resource-only DLL      fails unless the module holds resources and nothing
                                     that could run: no entry point, no section of code or
                                     executable memory, no imported library, no TLS
                                     callbacks, no export table
  pe_image.py check EXE              fails unless the image loads its dependencies from
                                     the system folder only (dependent-load flags 0x800),
                                     links at start-up to no library but KERNEL32 and the
                                     C runtime (the rest are delay-loaded), can be placed
                                     anywhere (dynamic base, high-entropy addresses,
                                     relocations present), keeps data out of execution
                                     (DEP) and starts each section on a page of the file

Every offset is checked against the file before it is read.
"""
import struct
import sys

LOAD_CONFIG_SYMBOL = b"_load_config_used"
LOAD_CONFIG_DIRECTORY = 10
IMPORT_DIRECTORY = 1
RELOCATION_DIRECTORY = 5
EXPORT_DIRECTORY = 0
RESOURCE_DIRECTORY = 2
TLS_DIRECTORY = 9
DELAY_IMPORT_DIRECTORY = 13
SECTION_CODE = 0x00000020
SECTION_EXECUTE = 0x20000000
# Loaded before the program's first instruction whatever it does; everything else it
# uses is delay-loaded, after the entry has narrowed the library search.
START_UP_IMPORTS = {b"kernel32.dll", b"msvcrt.dll"}
SEARCH_SYSTEM32 = 0x0800
HIGH_ENTROPY_VA = 0x0020
DYNAMIC_BASE = 0x0040
NX_COMPAT = 0x0100
RELOCS_STRIPPED = 0x0001
# Wine maps a section from the file only when it starts on a page there; any other it
# reads into private memory whole, debug information included.
PAGE = 0x1000
# Where the dependent-load flags sit in the 64-bit load-configuration record.
DEPENDENT_LOAD_FLAGS_OFFSET = 78


class BadImage(Exception):
    pass


class Image:
    def __init__(self, data):
        self.data = data
        self.pe = self.u32(0x3C)
        if self.bytes(0, 2) != b"MZ" or self.bytes(self.pe, 4) != b"PE\0\0":
            raise BadImage("not a PE image")
        header = self.pe + 4
        (self.machine, self.section_count, _, self.symbol_table, self.symbol_count,
         optional_size, self.characteristics) = struct.unpack_from("<HHIIIHH", self.bytes(header, 20))
        self.optional = header + 20
        if self.u16(self.optional) != 0x20B:
            raise BadImage("not a 64-bit image")
        self.dll_characteristics_at = self.optional + 70
        self.directory_count = self.u32(self.optional + 108)
        self.directories_at = self.optional + 112
        self.entry_point = self.u32(self.optional + 16)
        self.sections = []
        self.section_flags = []
        at = self.optional + optional_size
        for index in range(self.section_count):
            self.section_flags.append(self.u32(at + 40 * index + 36))
            name, virtual_size, address, raw_size, raw_pointer = struct.unpack_from(
                "<8sIIII", self.bytes(at + 40 * index, 40))
            self.sections.append((name.rstrip(b"\0"), virtual_size, address, raw_size, raw_pointer))

    def bytes(self, offset, count):
        if offset < 0 or count < 0 or offset + count > len(self.data):
            raise BadImage("read past the end at %#x" % offset)
        return bytes(self.data[offset:offset + count])

    def u16(self, offset):
        return struct.unpack("<H", self.bytes(offset, 2))[0]

    def u32(self, offset):
        return struct.unpack("<I", self.bytes(offset, 4))[0]

    def directory(self, index):
        if index >= self.directory_count:
            return 0, 0
        return struct.unpack("<II", self.bytes(self.directories_at + 8 * index, 8))

    def set_directory(self, index, address, size):
        if index >= self.directory_count:
            raise BadImage("the image has no directory %d" % index)
        self.data[self.directories_at + 8 * index:self.directories_at + 8 * index + 8] = \
            struct.pack("<II", address, size)

    def file_offset(self, rva, count):
        for _, virtual_size, address, raw_size, raw_pointer in self.sections:
            if address <= rva and rva + count <= address + min(virtual_size, raw_size):
                return raw_pointer + (rva - address)
        raise BadImage("address %#x is in no section's file data" % rva)

    def section_name(self, raw_name):
        """A long name ("/4") is an offset into the string table after the symbols."""
        if raw_name[:1] == b"/" and raw_name[1:].isdigit() and self.symbol_table != 0:
            start = self.symbol_table + 18 * self.symbol_count + int(raw_name[1:])
            end = self.data.find(b"\0", start, start + 256)
            if end > start:
                raw_name = self.bytes(start, end - start)
        return raw_name.decode(errors="replace")

    def symbol_rva(self, wanted):
        if self.symbol_table == 0:
            raise BadImage("the image keeps no symbol table")
        strings_at = self.symbol_table + 18 * self.symbol_count
        index = 0
        while index < self.symbol_count:
            record = self.bytes(self.symbol_table + 18 * index, 18)
            raw_name, value, section, _, _, aux = struct.unpack("<8sIhHBB", record)
            if raw_name[:4] == b"\0\0\0\0":
                start = strings_at + struct.unpack("<I", raw_name[4:])[0]
                end = self.data.find(b"\0", start)
                name = self.bytes(start, (end if end >= 0 else len(self.data)) - start)
            else:
                name = raw_name.rstrip(b"\0")
            if name == wanted and 1 <= section <= len(self.sections):
                return self.sections[section - 1][2] + value
            index += 1 + aux
        raise BadImage("no symbol %s" % wanted.decode())

    def text_at(self, rva):
        start = self.file_offset(rva, 1)
        end = self.data.find(b"\0", start)
        if end < 0:
            raise BadImage("unterminated name at %#x" % rva)
        return bytes(self.data[start:end])

    def imported_libraries(self):
        address, size = self.directory(IMPORT_DIRECTORY)
        names = []
        if address == 0:
            return names
        for index in range(size // 20):
            descriptor = self.bytes(self.file_offset(address + 20 * index, 20), 20)
            if descriptor == bytes(20):
                break
            names.append(self.text_at(struct.unpack_from("<I", descriptor, 12)[0]))
        return names

    def load_config(self):
        address, size = self.directory(LOAD_CONFIG_DIRECTORY)
        if address == 0 or size < DEPENDENT_LOAD_FLAGS_OFFSET + 2:
            return None
        return self.file_offset(address, DEPENDENT_LOAD_FLAGS_OFFSET + 2)


def link_load_config(path):
    with open(path, "rb") as f:
        image = Image(bytearray(f.read()))
    rva = image.symbol_rva(LOAD_CONFIG_SYMBOL)
    size = image.u32(image.file_offset(rva, 4))
    image.file_offset(rva, size)  # the whole record lies in the file
    image.set_directory(LOAD_CONFIG_DIRECTORY, rva, size)
    with open(path, "wb") as f:
        f.write(image.data)


def check(path):
    with open(path, "rb") as f:
        image = Image(bytearray(f.read()))
    faults = []
    config = image.load_config()
    flags = image.u16(config + DEPENDENT_LOAD_FLAGS_OFFSET) if config is not None else None
    if flags != SEARCH_SYSTEM32:
        faults.append("dependent-load flags %s, expected 0x800" %
                      ("missing" if flags is None else "%#x" % flags))
    for name in image.imported_libraries():
        if name.lower() not in START_UP_IMPORTS:
            faults.append("linked at start-up to %s (not delay-loaded)" % name.decode(errors="replace"))
    characteristics = image.u16(image.dll_characteristics_at)
    for bit, name in ((DYNAMIC_BASE, "dynamic base (ASLR)"),
                      (HIGH_ENTROPY_VA, "high-entropy addresses"),
                      (NX_COMPAT, "DEP (NX compatible)")):
        if not characteristics & bit:
            faults.append(name + " missing")
    if image.characteristics & RELOCS_STRIPPED or image.directory(RELOCATION_DIRECTORY)[1] == 0:
        faults.append("no relocations, so the image cannot be moved")
    off_page = ["%s at %#x" % (image.section_name(name), raw_pointer)
                for name, _, _, raw_size, raw_pointer in image.sections
                if raw_size != 0 and raw_pointer % PAGE != 0]
    if off_page:
        faults.append("%d section%s off a page of the file (%s%s), so Wine reads %s into private memory"
                      % (len(off_page), "" if len(off_page) == 1 else "s", ", ".join(off_page[:4]),
                         ", ..." if len(off_page) > 4 else "", "it" if len(off_page) == 1 else "them"))
    for fault in faults:
        print("%s: %s" % (path, fault))
    if not faults:
        print("%s: dependent-load flags 0x800, start-up imports KERNEL32 and the C runtime only, "
              "ASLR with high-entropy addresses, DEP, sections on pages of the file" % path)
    return not faults


def resource_only(path):
    with open(path, "rb") as f:
        image = Image(bytearray(f.read()))
    faults = []
    if image.entry_point != 0:
        faults.append("an entry point at %#x" % image.entry_point)
    for (name, *_), flags in zip(image.sections, image.section_flags):
        if flags & (SECTION_CODE | SECTION_EXECUTE):
            faults.append("section %s holds code or executable memory" % name.decode(errors="replace"))
    for index, what in ((IMPORT_DIRECTORY, "an import table"), (DELAY_IMPORT_DIRECTORY, "delay imports"),
                        (TLS_DIRECTORY, "TLS callbacks"), (EXPORT_DIRECTORY, "an export table")):
        if image.directory(index)[1] != 0:
            faults.append(what)
    if image.directory(RESOURCE_DIRECTORY)[1] == 0:
        faults.append("no resources")
    for fault in faults:
        print("%s: %s" % (path, fault))
    if not faults:
        print("%s: resources only (%d section%s, no entry, no code, no imports)"
              % (path, len(image.sections), "" if len(image.sections) == 1 else "s"))
    return not faults


def main(argv):
    if len(argv) != 3 or argv[1] not in ("link-load-config", "check", "resource-only"):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    try:
        if argv[1] == "link-load-config":
            link_load_config(argv[2])
            return 0
        if argv[1] == "resource-only":
            return 0 if resource_only(argv[2]) else 1
        return 0 if check(argv[2]) else 1
    except (BadImage, OSError) as error:
        print("%s: %s" % (argv[2], error), file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
