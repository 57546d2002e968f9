#include "FontFile.h"

#include "FontTableKinds.h"
#include "common/AtomicFile.h"
#include "common/LargeBlockAllocator.h"
#include "common/PrefaultPages.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <iterator>
#include <span>
#include <string>

using common::AtomicFileWriter;
using common::ByteWriter;
using common::PrefaultPages;
using common::ReserveLargeBuffer;

namespace zel {

namespace {

constexpr uint32_t kChecksumMagic = 0xB1B0AFBA;

// Adds to sum the big-endian 32-bit words of [data, data + length), a
// multiple of 4 bytes.
uint32_t AddWords(uint32_t sum, const uint8_t* data, size_t length) {
    // Counted by index, so that the compiler can add many words at once.
    const size_t words = length / 4;
    for (size_t i = 0; i < words; ++i) {
        uint32_t word;
        std::memcpy(&word, data + 4 * i, 4);
        if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap32(word);
        sum += word;  // the words are big-endian
    }
    return sum;
}

// The file as it is written: its bytes are appended to buffer; when there
// is a file behind it (file set), all but the last few of them are handed
// on to the file whenever buffer has grown past kDrainAt, so that the whole
// file is never in memory. The checksum of the bytes appended so far is
// kept as they go, word by word from the start of the file.
class FontOutput {
public:
    static constexpr size_t kDrainAt = size_t{64} << 10;

    FontOutput(std::vector<uint8_t>& bytes, AtomicFileWriter* file) : buffer(bytes), file_(file) {}

    std::vector<uint8_t>& buffer;

    // Offset in the file of the next byte appended.
    size_t Size() const { return drained_ + buffer.size(); }
    // Checksum of the file's bytes before offset, a multiple of 4 at or
    // past everything handed on.
    uint32_t SumTo(size_t offset) {
        const size_t from = summed_ - drained_;
        const size_t to = offset - drained_;
        sum_ = AddWords(sum_, buffer.data() + from, to - from);
        summed_ = offset;
        return sum_;
    }
    // Hands on the front of buffer when it has grown large enough (whole
    // words, so the checksum stays on word boundaries); returns how many
    // bytes were taken from its front.
    size_t Drain() {
        if (!file_ || buffer.size() < kDrainAt) return 0;
        const size_t n = buffer.size() & ~size_t(3);
        SumTo(drained_ + n);
        file_->Write(std::span<const uint8_t>(buffer.data(), n));
        buffer.erase(buffer.begin(), buffer.begin() + ptrdiff_t(n));
        drained_ += n;
        return n;
    }
    // Appends bytes, starting on a word boundary. When there is a file and
    // they are many, what the buffer holds and then the bytes themselves
    // are handed on at once, not copied into the buffer first.
    void Append(std::span<const uint8_t> bytes) {
        if (!file_ || bytes.size() < kDrainAt || Size() % 4 != 0) {
            buffer.insert(buffer.end(), bytes.begin(), bytes.end());
            return;
        }
        SumTo(Size());
        file_->Write(buffer);
        drained_ += buffer.size();
        buffer.clear();
        const size_t words = bytes.size() & ~size_t(3);
        sum_ = AddWords(sum_, bytes.data(), words);
        file_->Write(bytes.first(words));
        drained_ += words;
        summed_ = drained_;
        buffer.insert(buffer.end(), bytes.begin() + ptrdiff_t(words), bytes.end());
    }
    // Writes bytes over bytes appended before: the part handed on already
    // in one write to the file.
    void Patch(size_t offset, std::span<const uint8_t> bytes) {
        if (offset < drained_) {
            const size_t handedOn = std::min(bytes.size(), drained_ - offset);
            file_->WriteAt(offset, bytes.first(handedOn));
            offset += handedOn;
            bytes = bytes.subspan(handedOn);
        }
        if (!bytes.empty()) std::memcpy(buffer.data() + (offset - drained_), bytes.data(), bytes.size());
    }
    void PatchU32(size_t offset, uint32_t v) {
        const uint8_t bytes[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
        Patch(offset, bytes);
    }
    // Hands on what is left.
    void Finish() {
        if (!file_) return;
        file_->Write(buffer);
        drained_ += buffer.size();
        buffer.clear();
    }

private:
    AtomicFileWriter* file_;
    size_t drained_ = 0;  // bytes handed on to the file
    size_t summed_ = 0;   // bytes counted in sum_, from the start of the file
    uint32_t sum_ = 0;
};

size_t Padded(size_t n) { return (n + 3) & ~size_t(3); }

// Writes a font whose tables have been checked, in the order of
// kFontTables. The tables other than the outlines and 'head' are built
// first, so that the file's size is known and the outlines can be written
// straight into the file image; the faults of the tables are reported
// 'glyf' first, then in the order the tables are built.
class FontFileWriter {
public:
    FontFileWriter(FontFile& tables, int32_t loadedSize, std::vector<uint8_t>& image, AtomicFileWriter* file)
        : tables_(tables),
          loadedSize_(loadedSize),
          file_(file),
          image_(image),
          out_(image, file),
          w_(image),
          d_(directory_) {}

    // Fails, saying why, when the file could not be written.
    Result<void> Write() {
        BuildTablesAhead();
        StartFile();
        for (const FontTableKind& kind : kFontTables) {
            if (!kind.present(tables_)) continue;
            Result<void> fault;
            switch (kind.write) {
                case TableWrite::First:
                case TableWrite::Ahead:
                    Put(kind);
                    break;
                case TableWrite::Outlines:
                    fault = WriteOutlines(kind);
                    break;
                case TableWrite::AfterOutlines:
                    headOffset_ = out_.Size();
                    Put(kind);
                    break;
                case TableWrite::WithOutlines:
                    WriteLoca(kind);
                    break;
            }
            if (!fault) return fault;
        }
        if (out_.Size() > size_t(kMaxFontFileSize)) return Fail("The font would be larger than 2 GB.");
        FinishFile();
        return {};
    }

    // The file written: how many tables it holds and its size.
    uint16_t TableCount() const { return numTables_; }
    size_t WrittenSize() const { return writtenSize_; }

private:
    BuiltTable& Built(const FontTableKind& kind) { return built_[size_t(&kind - kFontTables)]; }

    void BuildTablesAhead() {
        for (const FontTableKind* kind : BuildOrder())
            if (kind->write != TableWrite::AfterOutlines) Built(*kind) = kind->build(tables_, kind->tag);
        Head().checkSumAdjustment = 0;
    }

    // The offset table and room for the directory, which is filled in at the end.
    void StartFile() {
        numTables_ = 0;
        size_t total = 0;
        for (const FontTableKind& kind : kFontTables) {
            if (!kind.present(tables_)) continue;
            ++numTables_;
            total += Padded(SizeBound(kind));
        }
        total += 12 + 16 * size_t(numTables_);

        image_.clear();
        // The whole file in memory, or the part of it that is not yet handed
        // on to the file.
        const size_t room = file_ ? std::min(total, 2 * FontOutput::kDrainAt) : total;
        ReserveLargeBuffer(image_, room);
        // Most of what the room allows is written at once; the file as loaded
        // tells how much.
        PrefaultPages(image_.data(), std::min(room, size_t(std::max(loadedSize_, 0))));
        w_.U32(tables_.SfntVersion());
        w_.U16(numTables_);
        uint16_t p = 1, e = 0;
        while (p * 2 <= numTables_) {
            p *= 2;
            ++e;
        }
        w_.U16(uint16_t(16 * p));
        w_.U16(e);
        w_.U16(uint16_t(16 * (numTables_ - p)));
        w_.Zeros(16 * size_t(numTables_));
        headerSum_ = out_.SumTo(12);
        directory_.reserve(16 * size_t(numTables_));
    }

    // At least the bytes the table takes before its padding.
    size_t SizeBound(const FontTableKind& kind) {
        switch (kind.write) {
            case TableWrite::Outlines:
                return tables_.Glyf()->SaveSizeBound();
            case TableWrite::WithOutlines:
                return 4 * (size_t(tables_.Maxp()->numGlyphs) + 1);
            case TableWrite::AfterOutlines:
                return HeadTable::kLength;
            default:
                return Built(kind).bytes.size();
        }
    }

    // Finishes the table that starts at offset: pads it and fills its
    // directory entry.
    void FinishTable(const char* tag, size_t offset, uint32_t sumBefore) {
        const size_t length = out_.Size() - offset;
        w_.Zeros(Padded(length) - length);
        const uint32_t checksum = out_.SumTo(out_.Size()) - sumBefore;
        tableSums_ += checksum;
        d_.Bytes(reinterpret_cast<const uint8_t*>(tag), 4);
        d_.U32(checksum);
        d_.U32(static_cast<uint32_t>(offset));
        d_.U32(static_cast<uint32_t>(length));
    }

    void Put(const FontTableKind& kind) {
        const std::vector<uint8_t>& bytes = Built(kind).bytes;
        const size_t offset = out_.Size();
        const uint32_t sumBefore = out_.SumTo(offset);
        out_.Append(bytes);
        FinishTable(kind.tag, offset, sumBefore);
        out_.Drain();
    }

    // The outlines, straight into the file; then the faults of the tables,
    // and 'head', which the outlines' location format goes into.
    Result<void> WriteOutlines(const FontTableKind& kind) {
        const size_t offset = out_.Size();
        const uint32_t sumBefore = out_.SumTo(offset);
        const BufferDrain drain = [this](std::vector<uint8_t>&) { return out_.Drain(); };
        if (const Result<uint32_t> written = tables_.Glyf()->AppendToTables(
                image_, locaBytes_, Head().indexToLocFormat, file_ ? drain : BufferDrain(), tables_.Post());
            !written)
            return Fail(written.error());
        bool finished = false;
        for (const FontTableKind* built : BuildOrder()) {
            if (built->write == TableWrite::AfterOutlines) {
                if (!finished) FinishTable(kind.tag, offset, sumBefore);
                finished = true;
                Built(*built) = built->build(tables_, built->tag);
            }
            if (!Built(*built).written) return Built(*built).written;
        }
        if (!finished) FinishTable(kind.tag, offset, sumBefore);
        return {};
    }

    void WriteLoca(const FontTableKind& kind) {
        const size_t offset = out_.Size();
        const uint32_t sumBefore = out_.SumTo(offset);
        out_.Append(locaBytes_);
        FinishTable(kind.tag, offset, sumBefore);
    }

    // The whole-file checksum adjustment, computed with the field at zero:
    // the file's words are the header's, the directory's and the tables'.
    void FinishFile() {
        Head().checkSumAdjustment =
            kChecksumMagic -
            (headerSum_ + FontFile::CalcTableChecksum(directory_.data(), directory_.size()) + tableSums_);
        out_.PatchU32(headOffset_ + HeadTable::kChecksumAdjustmentOffset, Head().checkSumAdjustment);
        out_.Patch(12, directory_);
        writtenSize_ = out_.Size();
        out_.Finish();
    }

    HeadTable& Head() { return *tables_.Head(); }

    FontFile& tables_;
    int32_t loadedSize_;
    AtomicFileWriter* file_;
    std::vector<uint8_t>& image_;
    FontOutput out_;
    ByteWriter w_;
    std::vector<uint8_t> directory_;
    ByteWriter d_;
    BuiltTable built_[std::size(kFontTables)];
    std::vector<uint8_t> locaBytes_;
    uint16_t numTables_ = 0;
    uint32_t headerSum_ = 0;
    uint32_t tableSums_ = 0;
    size_t headOffset_ = 0;
    size_t writtenSize_ = 0;
};

}  // namespace

uint32_t FontFile::CalcTableChecksum(const uint8_t* data, size_t length) {
    uint32_t sum = 0;
    size_t i = 0;
    for (; i + 4 <= length; i += 4)
        sum += (uint32_t(data[i]) << 24) | (uint32_t(data[i + 1]) << 16) | (uint32_t(data[i + 2]) << 8) |
               uint32_t(data[i + 3]);
    if (i < length) {
        uint32_t word = 0;
        for (size_t k = 0; k < 4; ++k) word = (word << 8) | (i + k < length ? data[i + k] : 0);
        sum += word;
    }
    return sum;
}

Result<void> FontFile::CheckTables() const {
    for (const FontTableKind& kind : kFontTables)
        if (kind.required && !kind.present(*this))
            return Fail(std::string("The font has no '") + kind.tag + "' table, which every TrueType font needs.");
    const HheaTable* hhea = Hhea();
    const HmtxTable* hmtx = Hmtx();
    const PostTable* post = Post();
    if (bool(hhea) != bool(hmtx))
        return Fail(hhea ? "The font has an 'hhea' table but no 'hmtx' table."
                         : "The font has an 'hmtx' table but no 'hhea' table.");
    const int32_t glyphCount = Maxp()->numGlyphs;
    if (Glyf()->GetCount() != glyphCount || (hmtx && hmtx->Count() != glyphCount) ||
        (post && post->version == PostTable::Version2 && post->entries.size() != size_t(glyphCount)))
        return Fail("The font's tables disagree on the number of glyphs.");
    return {};
}

Result<void> FontFile::Write(std::vector<uint8_t>& image, AtomicFileWriter* file) {
    FontFileWriter writer(*this, fileSize_, image, file);
    Result<void> written = writer.Write();
    if (!written) {
        image.clear();
        return written;
    }
    tableCount_ = writer.TableCount();
    fileSize_ = static_cast<int32_t>(writer.WrittenSize());
    return written;
}

}  // namespace zel
