#pragma once

#include <QString>
#include <QVariant>

#include <optional>

namespace platform::report {

// Records a report prints its detail bands for, one band set per record.
class DataSource {
public:
    virtual ~DataSource() = default;
    virtual void first() = 0;
    virtual void next() = 0;
    virtual bool eof() const = 0;
    // The field's value in the current record; nothing when it is null.
    // Throws std::out_of_range for a field the source does not have.
    virtual std::optional<QVariant> field(const QString& name) const = 0;
};

} // namespace platform::report
