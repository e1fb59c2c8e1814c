#pragma once
// The tool bar's buttons: six commands with their pictures and tips, in the order they stand.
// The pictures are the colour ones unless "GlobalParam.w2d_is_color_toolbar" is 0, which takes
// the black-and-white ones ("_bw" before ".png").
#include <array>
#include <cstdint>
#include <string>

namespace kelvra {

struct ToolBarButton {
    int32_t command;
    const char* picture;
    int tip;   // UI text
};

const std::array<ToolBarButton, 6>& toolBarButtons();

// The picture's file name for the colour or the black-and-white set.
std::string toolBarPicture(const ToolBarButton& button, bool colour);

} // namespace kelvra
