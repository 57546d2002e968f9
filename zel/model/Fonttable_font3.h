// One open TrueType font: one object per supported table, loading and
// saving the whole file.
#pragma once

#include "ByteIO.h"
#include "Fonttable_cmap10.h"
#include "Fonttable_glyf3.h"
#include "Fonttable_head.h"
#include "Fonttable_hhea.h"
#include "Fonttable_hmtx.h"
#include "Fonttable_maxp.h"
#include "Fonttable_name9.h"
#include "Fonttable_os_2.h"
#include "Fonttable_post9.h"
#include "GlyphTypes.h"
#include "qbcUndoRedoRepeat.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TPolygonCanvas;

class TFTfont {
public:
    TFTfont();
    ~TFTfont();
    TFTfont(const TFTfont&) = delete;
    TFTfont& operator=(const TFTfont&) = delete;

    // Reads and loads a file; on failure the user has seen the message and
    // no table is loaded.
    bool LoadFromFile(const std::string& fileName);
    // Loads from a whole-file image the caller keeps. The image is checked
    // as a file is; the result is false (after the message) when it is not
    // a TrueType font.
    bool LoadFromMemory(ByteView image, const std::string& displayName = "(built-in font)");
    // Writes the whole file: built in memory, written to a temporary file
    // beside the target and renamed over it. On failure the old file stays.
    bool SaveToFile(const std::string& fileName);
    // Brings the derived values up to date and builds the file image.
    // False with *error set when a table is missing or cannot be written.
    bool BuildFontFile(std::vector<uint8_t>& image, std::string* error);

    uint16_t GetGlyphCount() const;

    // Drawing (defined with the rasteriser).
    bool DrawGlyph(uint16_t glyph, TPolygonCanvas& canvas, const TRect& clipRect, int32_t offsetX,
                   int32_t offsetY, double pointSize) const;
    bool DrawGlyphToBitmap(uint16_t glyph, TPolygonCanvas& bitmap, int32_t offsetX, int32_t offsetY,
                           double pointSize) const;

    // What the last load left out or repaired (also shown to the user once).
    const std::vector<std::string>& LoadNotes() const { return loadNotes_; }
    // Tags of the tables of the last loaded file that this program does not keep.
    const std::vector<std::string>& DroppedTables() const { return droppedTables_; }
    // Tags of the loaded tables, in file-writing order ('glyf' stands for 'glyf' and 'loca').
    std::vector<std::string> LoadedTables() const;

    // The checksum of a table: the sum modulo 2^32 of its big-endian 32-bit
    // words over its length padded with zeros to a multiple of 4.
    static uint32_t CalcTableChecksum(const uint8_t* data, size_t length);

    int32_t fileSize = 0;
    uint32_t sfntVersion = 0;
    uint16_t tableCount = 0;

    // The tables; a table is loaded when its object exists.
    std::unique_ptr<TFTos_2> os_2;
    std::unique_ptr<TFTcmap> cmap;
    std::unique_ptr<TFTglyf> glyf;  // with 'loca'
    std::unique_ptr<TFThead> head;
    std::unique_ptr<TFThhea> hhea;
    std::unique_ptr<TFThmtx> hmtx;
    std::unique_ptr<TFTmaxp> maxp;
    std::unique_ptr<TFTname> name;
    std::unique_ptr<TFTpost> post;

    // The undo component of the glyph-list operations.
    TqbcUndoRedoRepeat undo;

private:
    void FreeTables();
    bool LoadTables(ByteView image, uint16_t numTables, TableNotes& notes);

    std::vector<std::string> loadNotes_;
    std::vector<std::string> droppedTables_;
};
