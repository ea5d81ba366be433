// The viewer in a web page: the WebAssembly module's entry. It reads the
// document executable that the page carries, hands the page its key table,
// the place of the machine's memory (for the page's test hook), the text
// that printing the page prints and the labels in use, and
// runs the C++ viewer on the web back end until the reader ends it.
#include <emscripten.h>

#include <cstdint>
#include <vector>

#include "document/image.hpp"
#include "viewer/frame/command_loop.hpp"
#include "pc/web/wasm/page_browser.hpp"
#include "pc/web/page_text.hpp"
#include "pc/web/web_keys.hpp"
#include "pc/web/web_pc.hpp"

namespace {

EM_JS(int, page_document_size, (), { return Module.page.documentBytes().length; });
EM_JS(void, page_document, (std::uint8_t* into), { HEAPU8.set(Module.page.documentBytes(), into); });
EM_JS(void, page_key, (const char* code, const std::uint16_t* words, int count), {
    Module.page.addKey(UTF8ToString(code), HEAPU16.slice(words >> 1, (words >> 1) + count));
});
EM_JS(void, page_started, (const std::uint8_t* memory, const char* printed, const char* labels), {
    Module.page.started(HEAPU8, memory, UTF8ToString(printed), UTF8ToString(labels));
});
EM_JS(void, page_ended, (const char* why), { Module.page.ended(UTF8ToString(why)); });

}  // namespace

int main() {
    using namespace folivex;
    for (const WebKeyRow& row : web_key_table()) {
        std::string code(row.code);
        page_key(code.c_str(), row.words.data(), static_cast<int>(row.words.size()));
    }
    std::vector<std::uint8_t> file(static_cast<std::size_t>(page_document_size()));
    page_document(file.data());
    auto document = read_executable(file);
    if (!document) {
        page_ended(document.error.c_str());
        return 1;
    }

    static PageBrowser browser;
    static WebPc pc(browser);
    const DocumentPackage& package = document.value->package;
    page_started(pc.model().memory().data(), printed_text(package).c_str(), labels_in_use(package).c_str());
    Viewer viewer(pc, package);
    browser.follow_place(viewer.view);
    // Nothing switches this machine off; only the stuck guard could, and the
    // page then shows why in the line under the screen.
    start_viewer(viewer);
    pc.finish();
    page_ended("");
    return 0;
}
