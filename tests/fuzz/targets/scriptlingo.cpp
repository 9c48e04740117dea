// A shell script as scriptlingo reads it, its template written into the scratch folder. Every run
// ends with status 0 or 1 and leaves no file open.
#include "expect.h"
#include "extract.h"
#include "open_files.h"
#include "scratch_file.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string script = velmora::fuzz::scratch_folder() + "/script.sh";
    if (!velmora::fuzz::write_file(script, {data, size}))
        return 0;
    const velmora::fuzz::InScratchFolder inside;
    FUZZ_EXPECT(inside.entered());
    const int before = velmora::fuzz::open_descriptors();
    const int status = extract(Options{}, {script});
    FUZZ_EXPECT(status == 0 || status == 1);
    FUZZ_EXPECT(velmora::fuzz::open_descriptors() == before);
    return 0;
}
