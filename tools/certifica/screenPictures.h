#pragma once

#include <string>
#include <vector>

// Pictures of the real desktop while a step runs, for a certifier who
// wants to see what the cashier saw: the screen is looked at a few times a
// second, and a picture is kept each time it changed.
namespace certifica {

class ScreenPictures {
public:
    // Pictures go to <folder><prefix>-tela-<n>.png.
    ScreenPictures(std::string folder, std::string prefix);

    // Looks at the screen now; keeps a picture when it changed since the
    // last one kept, up to a limit per step.
    void look();

    // The files kept, relative to the folder.
    const std::vector<std::string>& files() const { return files_; }

private:
    std::string folder_;
    std::string prefix_;
    std::vector<std::string> files_;
    long long lastLook_ = 0;
    // The last picture kept, to tell a change from the same screen.
    std::vector<unsigned char> last_;
};

// Whether the kit runs on a desktop it can take pictures of.
bool screenAvailable();

} // namespace certifica
