#pragma once

#include <string>
#include <vector>

// The transactions the stand-in approved, kept on disk so that a PDV that
// died before finishing one finds it pending at its next start, as with the
// real library's control files. One file, "pendentes.txt", in the pending
// folder; a line per transaction, fields split by tabs:
//   <state> <coupon> <date> <time> <function> <value> <nsu>
// state P pending, C confirmed, D undone. Finished ones are kept (the last
// few hundred) so that a finished document is known (count 0) rather than
// unknown (-13). The file is read afresh on every call and replaced whole by
// a rename, so another process or a reload sees every change, and a crash
// leaves the old file or the new one.
struct StandInPending {
    char state = 'P';
    std::string coupon;
    std::string date;
    std::string time;
    int function = 0;
    std::string value;
    std::string nsu;
};

class StandInPendings {
public:
    explicit StandInPendings(std::string folder);

    std::vector<StandInPending> all() const;
    // Throws std::runtime_error when the file cannot be written.
    void add(const StandInPending& pending);
    // Marks every pending transaction of (coupon, date) confirmed or undone;
    // returns how many there were.
    int finish(const std::string& coupon, const std::string& date, bool confirm);
    // -1 when the document is unknown.
    int pendingCount(const std::string& coupon, const std::string& date) const;
    // A number for the next approval's NSU, growing across runs.
    int nextNumber() const;

private:
    void write(const std::vector<StandInPending>& pendings) const;
    std::string path() const;

    std::string folder_;
};
