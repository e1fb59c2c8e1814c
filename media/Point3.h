#pragma once
// The small value types of the lens flare and frustum code: a point and a vector in 3D
// (floats). Vector3 keeps its last computed length.

#include <cmath>

namespace kelvra {

struct Vector3 {
    float len { 0.0f };
    float x { 0.0f }, y { 0.0f }, z { 0.0f };

    Vector3() = default;
    Vector3(float vx, float vy, float vz) : x(vx), y(vy), z(vz) { }

    Vector3& operator*=(float s)
    {
        x *= s;
        y *= s;
        z *= s;
        return *this;
    }
    Vector3 operator*(float s) const { return Vector3(x * s, y * s, z * s); }
    Vector3 operator+(const Vector3& o) const { return Vector3(x + o.x, y + o.y, z + o.z); }
    // Computes, stores and answers the Euclidean length.
    float length()
    {
        len = std::sqrt(x * x + y * y + z * z);
        return len;
    }
    // Divides by the stored length (when it is not 0) and computes the length again.
    void normalise()
    {
        if (len != 0.0f) {
            x /= len;
            y /= len;
            z /= len;
        }
        length();
    }
};

struct Point3 {
    float x { 0.0f }, y { 0.0f }, z { 0.0f };

    Point3() = default;
    Point3(float px, float py, float pz) : x(px), y(py), z(pz) { }
    Point3& operator=(const Vector3& v)
    {
        x = v.x;
        y = v.y;
        z = v.z;
        return *this;
    }
    Vector3 operator-(const Point3& o) const { return Vector3(x - o.x, y - o.y, z - o.z); }
    Point3 operator+(const Vector3& v) const { return Point3(x + v.x, y + v.y, z + v.z); }
    Point3& operator+=(const Point3& o)
    {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
};

} // namespace kelvra
