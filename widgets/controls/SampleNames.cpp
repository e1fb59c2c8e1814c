/*
 * Defines the names the list form shows; with fewer than SampleNameCount entries the rest would be
 * null pointers passed to addString.
 */
#include "widgets/controls/SampleNames.h"

namespace kelvra {

const char* const SampleNames[SampleNameCount] = {
    "Ada Brightwell", "Bruno Castellan", "Clara Dunmore", "Dario Ellsworth",
    "Edith Farrow", "Felix Garnett", "Greta Holloway", "Hugo Inchbald",
    "Irene Jessop", "Jonas Kettering", "Katrin Lowther", "Lionel Marchbank",
    "Mira Nettleford", "Nils Ormerod", "Olga Pemberton", "Pavel Quenby",
};

} // namespace kelvra
