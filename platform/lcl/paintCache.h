#pragma once

#include <QCache>
#include <QImage>

#include <algorithm>

// Pictures that painting computes from a few values (or reads from a file)
// and would otherwise make again on every paint, kept between paints and
// across windows. Bounded by bytes: the least recently used go first.
template <typename Key> class PaintCache {
public:
    explicit PaintCache(qsizetype budgetBytes)
        : pictures_(std::max<qsizetype>(budgetBytes / bytesPerCost, 1))
    {
    }

    // The picture of the key, made by make() when it is not kept. A picture
    // larger than the whole budget is made and handed back, not kept.
    template <typename Make> QImage picture(const Key& key, Make make)
    {
        if (const QImage* kept = pictures_.object(key))
            return *kept;
        QImage made = make();
        const qsizetype cost = std::max<qsizetype>(made.sizeInBytes() / bytesPerCost, 1);
        pictures_.insert(key, new QImage(made), cost);
        return made;
    }

    void clear() { pictures_.clear(); }

private:
    static constexpr qsizetype bytesPerCost = 1024;
    QCache<Key, QImage> pictures_;
};
