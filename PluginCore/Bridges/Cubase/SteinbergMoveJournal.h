#pragma once
// Proofs from a MixConsole snapshot before and after one step that exactly the intended change
// happened (a load into an empty slot, or a plug-in moved one slot down), and the record that
// follows a between-slots insert over several moves. Every failed check throws DAWInsertError.

#include "PluginCore/Bridges/Cubase/CubaseSnapshot.h"

#include <optional>
#include <string>
#include <vector>

namespace qel {

struct CubaseProtocol {
    static void validateAdjacentMove(const CubaseSnapshot& before, const CubaseSnapshot& after, int source);
    static void validateLoadedSlot(const CubaseSnapshot& before, const CubaseSnapshot& after, int slot,
                                   const std::string& expectedName);
    static void validateInsertion(const CubaseSnapshot& before, const CubaseSnapshot& after, int slot,
                                  const std::string& expectedName, bool confirmedEnd);
    static void validateMoveToEmpty(const CubaseSnapshot& before, const CubaseSnapshot& after, int source);
    static void validateBetweenInsertion(const CubaseSnapshot& original, const CubaseSnapshot& moved,
                                         const CubaseSnapshot& after, int slot,
                                         const std::string& expectedName);
};

struct SteinbergMoveJournal {
    struct Move {
        int source = 0;
        std::string name;
        std::vector<std::string> originalInstances;
        std::vector<std::string> movedInstances;
        bool operator==(const Move&) const = default;
    };

    CubaseSnapshot original;
    SlotRange sources;
    CubaseSnapshot current;
    std::vector<Move> confirmed;

    SteinbergMoveJournal(const CubaseSnapshot& before, int first, int gap);

    std::optional<int> nextSource() const;
    void validateNext(const CubaseSnapshot& after, int source) const;
    void record(const CubaseSnapshot& after, int source);
    void validateLoad(const CubaseSnapshot& before, const CubaseSnapshot& after, int slot,
                      const std::string& expectedName) const;
};

} // namespace qel
