#pragma once
// Byte streams over files and embedded files, the embedded-file registry and folder operations.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace plat {

// A byte stream. Reads past the end throw RuntimeError("Error reading from stream").
class Stream {
 public:
  virtual ~Stream() = default;

  std::uint8_t readByte();
  std::int32_t readInt();  // 4 bytes, little-endian, signed
  // Bytes up to LF, NUL or the end; CR bytes are dropped. At the end it returns "".
  std::string readLine();
  void writeByte(int v);  // the low 8 bits
  void writeInt(std::int32_t v);
  void writeLine(const std::string& text);  // the bytes, then CR LF

  virtual std::int64_t seek(std::int64_t pos) = 0;  // absolute; returns the new position
  virtual std::int64_t pos() const = 0;
  virtual std::int64_t size() const = 0;
  bool eof() const { return pos() >= size(); }
  virtual void close() {}

  // Raw access: the number of bytes moved.
  virtual std::size_t read(void* dst, std::size_t n) = 0;
  virtual std::size_t write(const void* src, std::size_t n) = 0;

 private:
  void readExact(void* dst, std::size_t n);
};

// A stream over bytes it owns, which grow as they are written.
class BufferStream : public Stream {
 public:
  BufferStream() = default;
  explicit BufferStream(std::vector<std::uint8_t> bytes) : buf_(std::move(bytes)) {}
  std::int64_t seek(std::int64_t pos) override;
  std::int64_t pos() const override { return static_cast<std::int64_t>(pos_); }
  std::int64_t size() const override { return static_cast<std::int64_t>(buf_.size()); }
  std::size_t read(void* dst, std::size_t n) override;
  std::size_t write(const void* src, std::size_t n) override;
  const std::vector<std::uint8_t>& bytes() const { return buf_; }

 protected:
  std::vector<std::uint8_t> buf_;
  std::size_t pos_ = 0;
  bool readOnly_ = false;
};

// A stream over a block of bytes it does not own: read-only over constant bytes (embedded files),
// writable over others. It never grows, so writing allocates nothing; what would run past the end
// of the block is not written.
class ByteStream final : public Stream {
 public:
  ByteStream(const std::uint8_t* data, std::size_t len) : data_(data), len_(len) {}
  explicit ByteStream(std::span<std::uint8_t> block)
      : data_(block.data()), writable_(block.data()), len_(block.size()) {}
  std::int64_t seek(std::int64_t pos) override;
  std::int64_t pos() const override { return static_cast<std::int64_t>(pos_); }
  std::int64_t size() const override { return static_cast<std::int64_t>(len_); }
  std::size_t read(void* dst, std::size_t n) override;
  std::size_t write(const void* src, std::size_t n) override;

 private:
  const std::uint8_t* data_;
  std::uint8_t* writable_ = nullptr;
  std::size_t len_;
  std::size_t pos_ = 0;
};

// The files built into the program image, registered by exact, case-sensitive name.
class Embedded {
 public:
  struct Entry {
    const std::uint8_t* data;
    std::size_t size;
  };
  // Registering a name that is already present does nothing.
  void registerEmbedded(const std::string& name, const std::uint8_t* bytes, std::size_t len);
  const Entry* find(const std::string& name) const;
  // Null when the name is unknown.
  std::unique_ptr<Stream> openEmbedded(const std::string& name) const;
  std::size_t count() const { return entries_.size(); }

 private:
  std::map<std::string, Entry> entries_;
};

// Why a file operation failed.
struct FileError {
  bool missing = false;  // the path names nothing
  std::string reason;    // as the system puts it: "Permission denied", "No space left on device"
};

// What replaceFile did: `done` once the path holds all of the new content; then `caution`, when not
// empty, is what the player should still be told (the folder could not be flushed to the disk).
struct Replaced {
  Replaced(bool done, std::string caution = "") : done(done), caution(std::move(caution)) {}
  bool done;
  std::string caution;
};

// Files and folders. Relative paths resolve against the current folder set by changeDir. An
// operation that fails leaves its reason in lastError().
class Files {
 public:
  virtual ~Files() = default;
  // Only a regular file is opened, and opening never waits (a FIFO is refused, not opened).
  virtual std::unique_ptr<Stream> readFile(const std::string& path) = 0;   // null on failure
  virtual std::unique_ptr<Stream> writeFile(const std::string& path) = 0;  // creates or truncates
  virtual bool createFile(const std::string& path) = 0;                    // an empty file
  // Puts `bytes` in place of the file as one step: whatever happens, the path then holds either
  // its old content or all of the new. On failure the old content stays.
  virtual Replaced replaceFile(const std::string& path, const std::vector<std::uint8_t>& bytes) = 0;
  // Removes what replacements of the file left behind when their process was killed before the
  // end; replaceFile does it each time too.
  virtual void removeLeftovers(const std::string& path) = 0;
  virtual bool folderExists(const std::string& path) = 0;
  virtual bool createDir(const std::string& path, bool recurse = true) = 0;
  virtual bool changeDir(const std::string& path) = 0;  // fails for a folder one may not enter
  // The per-user preference folder: $XDG_CONFIG_HOME/<maker>/ or ~/.config/<maker>/. Empty, with
  // the reason in lastError(), when there is none: a home that is not an absolute path would put
  // it under whatever folder the game was started from.
  virtual std::string preferenceFolder(const std::string& maker) = 0;

  const FileError& lastError() const { return error_; }

 protected:
  bool fail(std::string reason, bool missing = false);
  bool failErrno(int err);  // the system's text for `err`

 private:
  FileError error_;
};

// The real file system. changeDir moves this object's current folder, not the process's.
class DiskFiles final : public Files {
 public:
  std::unique_ptr<Stream> readFile(const std::string& path) override;
  std::unique_ptr<Stream> writeFile(const std::string& path) override;
  bool createFile(const std::string& path) override;
  // A new file next to the old one, "<name>.new<pid>-<serial>", written, flushed to the disk and
  // renamed over it; then the folder is flushed too. Once the rename is done the file is in place
  // and the replacement has succeeded: a folder that cannot be flushed is a caution. A link is
  // followed: the file it names is replaced, the link stays.
  Replaced replaceFile(const std::string& path, const std::vector<std::uint8_t>& bytes) override;
  // The regular files of that pattern beside the file whose process is no longer running.
  void removeLeftovers(const std::string& path) override;
  bool folderExists(const std::string& path) override;
  bool createDir(const std::string& path, bool recurse) override;
  bool changeDir(const std::string& path) override;
  std::string preferenceFolder(const std::string& maker) override;

  // The path an access to `path` uses: absolute paths as given, relative ones against the
  // current folder (the process's until changeDir succeeds).
  std::string resolve(const std::string& path) const;

 private:
  std::string cwd_;
};

// Files held in memory, for tests. As on disk, a file can only be made in an existing folder;
// writeFile creates or empties it at once, and the written bytes land when its stream is closed
// or destroyed.
class MemoryFiles final : public Files {
 public:
  std::unique_ptr<Stream> readFile(const std::string& path) override;
  std::unique_ptr<Stream> writeFile(const std::string& path) override;
  bool createFile(const std::string& path) override;
  Replaced replaceFile(const std::string& path, const std::vector<std::uint8_t>& bytes) override;
  void removeLeftovers(const std::string&) override {}  // a replacement here is never cut short
  bool folderExists(const std::string& path) override;
  bool createDir(const std::string& path, bool recurse) override;
  bool changeDir(const std::string& path) override;
  std::string preferenceFolder(const std::string& maker) override;

  // Test access, by absolute path.
  std::map<std::string, std::vector<std::uint8_t>> files;
  std::vector<std::string> folders{"/"};
  std::string cwd = "/";
  std::string configHome = "/home/player/.config";  // as on disk, a relative one gives no folder
  // Faults of a real disk, by absolute path: files that may not be read, folders in which nothing
  // may be made, and the bytes the disk still takes (a save of more fails part-way).
  std::vector<std::string> unreadable, readOnly;
  std::size_t spaceLeft = SIZE_MAX;

  // `path` against cwd, with "." and ".." resolved and no trailing slash ("/" for the root).
  std::string absolute(const std::string& path) const;
};

}  // namespace plat
