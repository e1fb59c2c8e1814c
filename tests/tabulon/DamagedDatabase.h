#pragma once
// An Access database as our writer makes it, with one link of its catalog's long-value chain bent
// back onto the chain: libmdb reads the table properties with the catalog and follows that chain
// without end, its memory growing, so listing the tables never returns.

#include "tests/tabulon/JetWriter.h"

namespace kelvra::test {

inline std::string loopingAccessDatabase()
{
    JetTable people;
    people.name = "People";
    people.columns = { { "Name", JetType::Text } };
    people.rows = { { JetValue::str("Ann") } };
    // Longer than one long-value row holds, so that it is stored as a chain.
    people.properties = JetValue::loopingBytes(std::string(9000, 'K'));
    return writeJet4Database({ people });
}

} // namespace kelvra::test
