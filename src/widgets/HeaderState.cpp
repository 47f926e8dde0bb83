#include "widgets/HeaderState.h"

#include <QDataStream>
#include <QHeaderView>
#include <QIODevice>
#include <QtGlobal>
#include <vector>

namespace {

// QHeaderView's own limit on a section's size.
constexpr qint64 kMaximumSectionSize = 1048575;

// A QList<int> as QDataStream writes it, read only when the stream holds
// as many values as its count says.
bool ReadIntList(QDataStream& in, qint64 remaining, std::vector<qint32>* values)
{
    quint32 count = 0;
    in >> count;
    if (in.status() != QDataStream::Ok || qint64(count) * 4 > remaining)
        return false;
    values->resize(count);
    for (qint32& value : *values)
        in >> value;
    return in.status() == QDataStream::Ok;
}

// Visual and logical orders: both empty (the columns in their own order)
// or each a permutation of the columns and the other's inverse.
bool SoundOrders(const std::vector<qint32>& visual, const std::vector<qint32>& logical, int count)
{
    if (visual.empty() && logical.empty())
        return true;
    if (int(visual.size()) != count || int(logical.size()) != count)
        return false;
    for (int column = 0; column < count; ++column) {
        const qint32 position = visual[column];
        if (position < 0 || position >= count || logical[position] != column)
            return false;
    }
    return true;
}

} // namespace

bool IsSoundHeaderState(const QByteArray& state, const QHeaderView& header)
{
    const int columnCount = header.count();
    QDataStream in(state);
    // Written with Qt_5_0; the fields checked here read alike in Qt_6_0.
    in.setVersion(QDataStream::Qt_5_0);
    const auto remaining = [&] { return qint64(state.size()) - in.device()->pos(); };

    qint32 marker = 0, version = -1, orientation = 0, order = 0, sortSection = 0;
    bool sortShown = false;
    in >> marker >> version >> orientation >> order >> sortSection >> sortShown;
    if (in.status() != QDataStream::Ok || marker != 0xff || version != 0 ||
        orientation != Qt::Horizontal ||
        (order != Qt::AscendingOrder && order != Qt::DescendingOrder) || sortSection < -1 ||
        sortSection >= columnCount)
        return false;

    std::vector<qint32> visual, logical;
    if (!ReadIntList(in, remaining(), &visual) || !ReadIntList(in, remaining(), &logical) ||
        !SoundOrders(visual, logical, columnCount))
        return false;

    // The hidden sections by visual position, and the former size of each,
    // by column: exactly one for every hidden section.
    quint32 hiddenBits = 0;
    in >> hiddenBits;
    if (in.status() != QDataStream::Ok || (hiddenBits != 0 && hiddenBits != quint32(columnCount)))
        return false;
    QByteArray bits((hiddenBits + 7) / 8, Qt::Uninitialized);
    if (in.readRawData(bits.data(), int(bits.size())) != bits.size())
        return false;
    std::vector<bool> hidden(size_t(columnCount), false); // by visual position
    int hiddenCount = 0;
    for (quint32 position = 0; position < hiddenBits; ++position) {
        hidden[position] = (bits[position / 8] >> (position % 8)) & 1;
        hiddenCount += hidden[position];
    }
    quint32 hiddenSizes = 0;
    in >> hiddenSizes;
    if (in.status() != QDataStream::Ok || hiddenSizes != quint32(hiddenCount))
        return false;
    std::vector<bool> sized(size_t(columnCount), false);
    for (quint32 i = 0; i < hiddenSizes; ++i) {
        qint32 column = -1, size = -1;
        in >> column >> size;
        if (column < 0 || column >= columnCount || size < 0 || size > kMaximumSectionSize ||
            sized[column])
            return false;
        const int position = visual.empty() ? column : visual[column];
        if (!hidden[position])
            return false;
        sized[column] = true;
    }
    qint32 length = -1, sectionCount = -1;
    in >> length >> sectionCount;
    bool movable = false, clickable = false, highlight = false, stretchLast = false,
         cascading = false;
    in >> movable >> clickable >> highlight >> stretchLast >> cascading;
    qint32 stretchSections = 0, contentsSections = 0, defaultSize = 0, minimumSize = 0;
    qint32 alignment = 0, globalMode = 0;
    in >> stretchSections >> contentsSections >> defaultSize >> minimumSize >> alignment >>
        globalMode;
    if (in.status() != QDataStream::Ok || length < 0 || sectionCount != columnCount ||
        defaultSize < 0 || defaultSize > kMaximumSectionSize || minimumSize < -1 ||
        minimumSize > kMaximumSectionSize)
        return false;
    // How the header behaves is the view's own, not part of a layout: a
    // stretched last section, for one, resizes the sections after the
    // restore.
    if (movable != header.sectionsMovable() || clickable != header.sectionsClickable() ||
        highlight != header.highlightSections() || stretchLast != header.stretchLastSection() ||
        cascading != header.cascadingSectionResizes() || stretchSections != 0 ||
        contentsSections != 0 || globalMode != QHeaderView::Interactive)
        return false;

    // The sections in visual order: size, how many sections the entry
    // stands for (one, since Qt 5), resize mode.
    quint32 items = 0;
    in >> items;
    if (in.status() != QDataStream::Ok || items != quint32(columnCount))
        return false;
    qint64 total = 0;
    for (quint32 i = 0; i < items; ++i) {
        qint32 size = -1, sections = 0, mode = -1;
        in >> size >> sections >> mode;
        if (in.status() != QDataStream::Ok || size < 0 || size > kMaximumSectionSize ||
            sections != 1 || mode != QHeaderView::Interactive || (hidden[i] && size != 0))
            return false;
        total += size;
    }
    return total == length;
}
