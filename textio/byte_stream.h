// The two ends of every text unit: where row bytes come from and where they go.
// Files, the console and in-memory buffers all stand behind these, so the readers and
// writers run the same way in tests as on disk.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace railconv {

// Whether a descriptor's or handle's source or sink closes it: the console's outlives the
// source or sink that reads or writes it, a file's is theirs.
enum class Ownership { borrowed, owned };

// What a sink writes to: a disk file, or a device or pipe (see ByteSink::isDevice).
enum class SinkKind { file, device };

// A text unit's number and the full path that failure lines show for it.
struct UnitId {
  int number = 0;
  std::string path;
};

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to `capacity` bytes into `buffer`; sets `got` to 0 at the end of the data.
  // Returns false when the read itself fails.
  virtual bool read(char* buffer, size_t capacity, size_t& got) = 0;
};

class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Writes all of `bytes`; returns false when the destination refuses them.
  virtual bool write(std::string_view bytes) = 0;
  // Releases the destination; returns false when that fails (a delayed write error).
  virtual bool close() = 0;
  // True for a device or a pipe: rows then go to it one at a time, so that a refusal shows
  // at the row that met it.
  virtual bool isDevice() const { return false; }
};

// A source over bytes held in memory.
class StringSource : public ByteSource {
 public:
  explicit StringSource(std::string bytes) : bytes_(std::move(bytes)) {}
  bool read(char* buffer, size_t capacity, size_t& got) override;

 private:
  std::string bytes_;
  size_t position_ = 0;
};

// A sink that appends to a string owned by the caller.
class StringSink : public ByteSink {
 public:
  explicit StringSink(std::string& target) : target_(target) {}
  bool write(std::string_view bytes) override {
    target_.append(bytes);
    return true;
  }
  bool close() override { return true; }

 private:
  std::string& target_;
};

}  // namespace railconv
