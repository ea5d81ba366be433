#include "document/carried_document.hpp"
#include "document/package.hpp"
namespace folivex {
const DocumentPackage& carried_package() {
    static const DocumentPackage p = *make_package(carried_file("hint_sheet.txt"), "placeholder", 0x1F).value;
    return p;
}
}
