#pragma once
// A rectangle of the toolkit and the frame: four doubles in the order left, right, top, bottom.

struct Rect {
    double left { 0.0 };
    double right { 0.0 };
    double top { 0.0 };
    double bottom { 0.0 };
};
