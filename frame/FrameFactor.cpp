/*
 * Keeps two process-wide divisors, both starting at 100.0, where a rate of 0.5 per second gives a
 * step of 0.005 per call.
 */
#include "frame/FrameFactor.h"

namespace {
double g_frameFactor { kBaseFrameFactor };
double g_speedFactor { kBaseSpeedFactor };
}

double frameFactor() { return g_frameFactor; }
void setFrameFactor(double factor) { g_frameFactor = factor; }
double baseFrameFactor() { return kBaseFrameFactor; }
double speedFactor() { return g_speedFactor; }
void setSpeedFactor(double factor) { g_speedFactor = factor; }
double baseSpeedFactor() { return kBaseSpeedFactor; }
