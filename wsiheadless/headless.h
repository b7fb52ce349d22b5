// Test access to the headless window-system side: what it was asked to show.
#pragma once

#include <string>
#include <vector>

struct YiShownBox {
    std::string text;
    std::string title;
    int kind;
};

std::vector<YiShownBox>& YiHeadlessBoxes();
