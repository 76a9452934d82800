// Decoders of the two style-run layouts, Mac style scrap and the Windows per-byte records, into
// lists of StyleDataZRK runs.
#include "utilities.h"

#include <cstring>

namespace {

uint32_t Big16(const unsigned char *p) { return (uint32_t(p[0]) << 8) | p[1]; }
uint32_t Big32(const unsigned char *p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// The run list being built; the runs it holds are released if it never becomes a list object.
class RunCollector {
public:
    RunCollector() = default;
    RunCollector(const RunCollector &) = delete;
    RunCollector &operator=(const RunCollector &) = delete;
    ~RunCollector() { FreeRunList(first_); }

    // Takes the run into the list (the list's reference replaces the creation reference).
    void Append(ObjectRef &run) {
        RunNode *node = static_cast<RunNode *>(GlobalAlloc(GMEM_ZEROINIT, sizeof(RunNode)));
        if (!node) return;
        REALLockObject(run.get());
        node->run = run.get();
        *tail_ = node;
        tail_ = &node->next;
        count_++;
    }
    REALobject Finish() {
        RunNode *runs = first_;
        first_ = nullptr;
        tail_ = &first_;
        return NewStyleDataList(runs, count_);
    }

private:
    RunNode *first_ = nullptr;
    RunNode **tail_ = &first_;
    int32_t count_ = 0;
};

struct TextSource {
    explicit TextSource(REALstring text)
        : bytes(StringText(text)),
          length(StringLength(text)),
          encoding(text ? REALGetStringEncoding(text) : 0) {}
    const unsigned char *bytes;
    int32_t length;
    uint32_t encoding;
};

int32_t Clamp(int32_t v, int32_t low, int32_t high) { return v < low ? low : v > high ? high : v; }

// A run's text range is cut to the text: a range that falls outside it, or that ends before it
// starts (decreasing offsets), gives no text.
void SetRunText(StyleData *d, const TextSource &text, int32_t start, int32_t end) {
    int32_t from = Clamp(start, 0, text.length);
    int32_t to = Clamp(end, from, text.length);
    d->text = StringFromBytes(text.bytes + from, to - from, text.encoding);
    d->textLength = d->text ? to - from : 0;
}

constexpr int32_t kMacElementSize = 20;

void FillMacRun(StyleData *d, const unsigned char *e) {
    uint32_t face = e[10];
    d->style = int32_t(face);
    d->bold = face & 0x01;
    d->italic = face & 0x02;
    d->underline = face & 0x04;
    d->outline = face & 0x08;
    d->shadow = face & 0x10;
    d->condense = face & 0x20;
    d->extend = face & 0x40;
    d->textOffset = int32_t(Big32(e));
    d->textHeight = int32_t(Big16(e + 4));
    d->fontID = int32_t(Big16(e + 8));
    d->textSize = int32_t(Big16(e + 12));
    uint32_t red = Big16(e + 14), green = Big16(e + 16), blue = Big16(e + 18);
    d->red = int32_t(red);
    d->green = int32_t(green);
    d->blue = int32_t(blue);
    d->textColor = ((red >> 8) << 16) | (green & 0xFF00u) | (blue >> 8);
}

// One record of the Windows layout, read only when all of its bytes are within the data.
struct WinRecord {
    uint32_t flags;
    const unsigned char *name;
    uint32_t nameLength;
    const unsigned char *colour;  // red, blue, green
    uint32_t size;
};

bool ReadWinRecord(const unsigned char *data, int32_t length, int32_t &at, WinRecord &r) {
    const size_t end = size_t(length);
    size_t p = size_t(at);
    r = WinRecord{data[p++], nullptr, 0, nullptr, 0};
    if (r.flags & 0x08) {
        if (p >= end) return false;
        r.nameLength = data[p++];
        if (end - p < r.nameLength) return false;
        r.name = data + p;
        p += r.nameLength;
    }
    if (r.flags & 0x10) {
        if (end - p < 3) return false;
        r.colour = data + p;
        p += 3;
    }
    if (p >= end) return false;
    r.size = data[p++];
    at = int32_t(p);
    return true;
}

// TextColor and TextLength stay 0 in this layout, as scripts have always seen them; the colour
// bytes come red, blue, green.
void FillWinRun(StyleData *d, const WinRecord &r, const unsigned char colour[3]) {
    d->colorAvailable = r.colour != nullptr;
    d->red = int32_t(colour[0] * 257u);
    d->blue = int32_t(colour[1] * 257u);
    d->green = int32_t(colour[2] * 257u);
    d->style = int32_t(r.flags & 7u);
    d->bold = r.flags & 0x01;
    d->italic = r.flags & 0x02;
    d->underline = r.flags & 0x04;
    d->textSize = int32_t(r.size);
}

// Elements are taken only while they lie wholly within the styles data: a count beyond the data
// is cut to the whole elements present, and the last of them runs to the end of the text.
REALobject DecompileMacStyleData(REALstring text, REALstring styles) {
    const unsigned char *data = StringText(styles);
    int32_t length = StringLength(styles);
    if (length < 2 + kMacElementSize) return nullptr;
    uint32_t count = Big16(data);
    uint32_t whole = uint32_t(length - 2) / kMacElementSize;
    if (count > whole) count = whole;

    TextSource source(text);
    RunCollector runs;
    for (uint32_t i = 0; i < count; i++) {
        const unsigned char *e = data + 2 + kMacElementSize * i;
        ObjectRef run(PluginNewInstance("StyleDataZRK"));
        if (!run) continue;
        StyleData *d = InstanceData<StyleData>(gStyleDataClass, run.get());
        FillMacRun(d, e);
        if (source.length > 0) {
            int32_t end = i + 1 < count ? int32_t(Big32(e + kMacElementSize)) : source.length;
            SetRunText(d, source, d->textOffset, end);
        }
        runs.Append(run);
    }
    return runs.Finish();
}

// A record cut off by the end of the data gives no run and ends the walk; a record beyond the
// end of the text gives a run without text.
REALobject DecompileWinStyleData(REALstring text, REALstring styles) {
    const unsigned char *data = StringText(styles);
    int32_t length = StringLength(styles);
    if (length <= 0) return nullptr;

    TextSource source(text);
    RunCollector runs;
    unsigned char colour[3] = {0, 0, 0};  // the most recent colour of this call
    WinRecord r;
    for (int32_t at = 0, k = 0; at < length && ReadWinRecord(data, length, at, r); k++) {
        StringRef name(StringFromBytes(r.name, int32_t(r.nameLength), kEncodingMacRoman));
        if (r.colour) std::memcpy(colour, r.colour, sizeof colour);
        ObjectRef run(PluginNewInstance("StyleDataZRK"));
        if (!run) continue;
        StyleData *d = InstanceData<StyleData>(gStyleDataClass, run.get());
        FillWinRun(d, r, colour);
        d->fontAvailable = bool(name);
        d->fontName = name.release();
        if (k < source.length) d->text = StringFromBytes(source.bytes + k, 1, source.encoding);
        runs.Append(run);
    }
    return runs.Finish();
}

const REALmethodDefinition kStyleDecodeGlobals[] = {
    {FN(DecompileMacStyleData), nullptr,
     "DecompileMacStyleDataZRK(text as string, styles as string) as StyleDataListZRK", 0},
    {FN(DecompileWinStyleData), nullptr,
     "DecompileWinStyleDataZRK(text as string, styles as string) as StyleDataListZRK", 0},
};

}  // namespace

void RegisterStyleDecodeGlobals() { RegisterGlobals(kStyleDecodeGlobals); }
