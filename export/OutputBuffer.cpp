#include "export/OutputBuffer.h"

#include "export/OutputFile.h"

#include <ostream>

namespace {

bool toFile(void* context, const char* data, std::size_t size)
{
    return static_cast<OutputFile*>(context)->write(data, size);
}

bool toStream(void* context, const char* data, std::size_t size)
{
    auto& out = *static_cast<std::ostream*>(context);
    out.write(data, static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

bool toString(void* context, const char* data, std::size_t size)
{
    static_cast<std::string*>(context)->append(data, size);
    return true;
}

} // namespace

OutputBuffer::OutputBuffer(Sink sink, void* context)
    : sink_(sink), context_(context), block_(new char[kBlockSize]), pos_(block_.get()),
      end_(block_.get() + kBlockSize)
{
}

OutputBuffer::OutputBuffer(OutputFile& file) : OutputBuffer(&toFile, &file) {}
OutputBuffer::OutputBuffer(std::ostream& out) : OutputBuffer(&toStream, &out) {}
OutputBuffer::OutputBuffer(std::string& out) : OutputBuffer(&toString, &out) {}

OutputBuffer::~OutputBuffer()
{
    flush();
}

OutputBuffer& OutputBuffer::operator<<(std::string_view text)
{
    if (text.size() > kBlockSize) {
        flush();
        if (ok_ && !sink_(context_, text.data(), text.size()))
            ok_ = false;
        return *this;
    }
    reserve(text.size());
    std::memcpy(pos_, text.data(), text.size());
    pos_ += text.size();
    return *this;
}

bool OutputBuffer::flush()
{
    const auto size = static_cast<std::size_t>(pos_ - block_.get());
    pos_ = block_.get();
    if (size > 0 && ok_ && !sink_(context_, block_.get(), size))
        ok_ = false;
    return ok_;
}

std::string lineSafeName(std::string_view name)
{
    std::string safe(name);
    for (char& c : safe) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F)
            c = ' ';
    }
    return safe;
}
