#pragma once

#include <string>

// The system's save-file dialog. The filter lists pairs of description and
// pattern separated by vertical bars: "PDF|*.pdf|Texto|*.txt".
class TSaveDialog {
public:
    std::string Title;
    std::string Filter;
    std::string DefaultExt;
    std::string InitialDir;
    std::string FileName;

    // True when the operator chose a file; FileName then holds its path.
    bool Execute();
};
