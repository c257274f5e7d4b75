// The cataloging client's record editor reads records from callers: whatever
// it loads must write back out and load again unchanged, and no cursor walk
// or edit may go wrong.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "marc_editor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    quorvan::MarcEditor editor;
    if (!editor.Load(input)) return 0;
    const std::string text = editor.RecordText();
    if (!text.empty()) {
        quorvan::MarcEditor again;
        if (!again.Load(text) || again.RecordText() != text) std::abort();
    }
    for (bool found = editor.FindField("*"); found; found = editor.FindNextField("*")) {
        editor.FieldText(editor.CurrentField());
        if (editor.FindSubfield("*")) editor.SubfieldText();
        editor.FirstSubfield(*editor.FieldTag(), 'a');
    }
    editor.AddField("014", std::string("1 \x1F"
                                       "a 12\x1E"));
    if (editor.FindField("014")) editor.DeleteField();
    editor.RecordText();
    return 0;
}
