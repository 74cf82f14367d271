/*
 * Puts a file system of its own in front of SQLite's default one, so that writes can be made to
 * fail on demand. The constructor registers a copy of the default whose open is `diskOpen`; each
 * file opened through it gets a `File` header that forwards calls to the real file behind it. Only
 * `fileWrite` looks at the shared flag. The tables and the flag are global, so one `FullDisk` may
 * live at a time, made before the stores it is to affect are opened.
 */
#include "FullDisk.h"

#include <sqlite3.h>

#include <cstring>
#include <stdexcept>

namespace ulvaro::test {

std::atomic<bool> FullDisk::full_{false};

namespace {

// A file of the disk: its own methods in front of those of the system's file behind it.
struct File {
    // Must stay first: SQLite's pointer to the file is cast to `File`.
    sqlite3_file base;
    sqlite3_file* real;  // right behind this header, in the same allocation
};

sqlite3_vfs* system = nullptr;
sqlite3_vfs disk;
sqlite3_io_methods methods;

sqlite3_file* realOf(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

// Frees nothing, as the real file lies in the block SQLite allocated for both.
int fileClose(sqlite3_file* f) {
    sqlite3_file* real = realOf(f);
    const int rc = real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
    return rc;
}
int fileRead(sqlite3_file* f, void* p, int n, sqlite3_int64 at) { return realOf(f)->pMethods->xRead(realOf(f), p, n, at); }
int fileWrite(sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
    // Refused before the real write, so no part of the data lands.
    if (FullDisk::full()) return SQLITE_FULL;
    return realOf(f)->pMethods->xWrite(realOf(f), p, n, at);
}
int fileTruncate(sqlite3_file* f, sqlite3_int64 size) { return realOf(f)->pMethods->xTruncate(realOf(f), size); }
int fileSync(sqlite3_file* f, int flags) { return realOf(f)->pMethods->xSync(realOf(f), flags); }
int fileSize(sqlite3_file* f, sqlite3_int64* size) { return realOf(f)->pMethods->xFileSize(realOf(f), size); }
int fileLock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xLock(realOf(f), l); }
int fileUnlock(sqlite3_file* f, int l) { return realOf(f)->pMethods->xUnlock(realOf(f), l); }
int fileCheck(sqlite3_file* f, int* out) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out); }
int fileControl(sqlite3_file* f, int op, void* arg) { return realOf(f)->pMethods->xFileControl(realOf(f), op, arg); }
int fileSector(sqlite3_file* f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int fileCharacteristics(sqlite3_file* f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); }
int fileShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out) {
    return realOf(f)->pMethods->xShmMap(realOf(f), page, size, extend, out);
}
int fileShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
}
void fileShmBarrier(sqlite3_file* f) { realOf(f)->pMethods->xShmBarrier(realOf(f)); }
int fileShmUnmap(sqlite3_file* f, int del) { return realOf(f)->pMethods->xShmUnmap(realOf(f), del); }
int fileFetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
    return realOf(f)->pMethods->xFetch(realOf(f), at, n, out);
}
int fileUnfetch(sqlite3_file* f, sqlite3_int64 at, void* p) { return realOf(f)->pMethods->xUnfetch(realOf(f), at, p); }

int diskOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<File*>(f);
    // With a header of 16 bytes and a system file of 120, `szOsFile` is 136 and the real file
    // starts at byte 16.
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    std::memset(file->real, 0, static_cast<std::size_t>(system->szOsFile));
    const int rc = system->xOpen(system, name, file->real, flags, outFlags);
    // SQLite closes a file whose methods are set even when its open failed; null tells it there is
    // nothing to close.
    f->pMethods = rc == SQLITE_OK && file->real->pMethods ? &methods : nullptr;
    return rc;
}

}  // namespace

FullDisk::FullDisk() {
    full_ = false;
    // Looked up before `disk` is registered, or it would find `disk` and forward to itself.
    system = sqlite3_vfs_find(nullptr);
    if (!system) throw std::runtime_error("no SQLite file system");
    disk = *system;
    disk.zName = "full-disk";
    disk.szOsFile = static_cast<int>(sizeof(File)) + system->szOsFile;
    disk.xOpen = diskOpen;
    // Version 3 tells SQLite that the shared memory and fetch entries are present.
    methods = {3,         fileClose,  fileRead,     fileWrite,      fileTruncate,
               fileSync,  fileSize,   fileLock,     fileUnlock,     fileCheck,
               fileControl, fileSector, fileCharacteristics, fileShmMap, fileShmLock,
               fileShmBarrier, fileShmUnmap, fileFetch, fileUnfetch};
    sqlite3_vfs_register(&disk, 1);
}

FullDisk::~FullDisk() {
    sqlite3_vfs_unregister(&disk);
    // Registering it again with 1 makes the system's the default once more.
    sqlite3_vfs_register(system, 1);
    full_ = false;
}

}  // namespace ulvaro::test
