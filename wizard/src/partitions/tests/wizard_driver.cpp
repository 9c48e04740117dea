/*
 * Drives the disk editor as a user would, with plain calls in place of widgets. DiskScreen::disk
 * puts partitions into the discovered state, and a Wizard reads the disk records once, in its
 * constructor, so the disks have to be there before it is made. Selecting a disk builds its tables
 * and fills the editor's rows from them. run_steps turns text into calls of the editor's handlers
 * or the Wizard's buttons. Next checks the tables and then commits them, and written() reads the
 * committed result back in the notation that disk() takes.
 */
#include "wizard_driver.h"

#include "ti_api.h"
#include "velmora/attrs.h"

#include <cstring>

namespace partitions_test {

using namespace velmora::partitions;

void DiskScreen::disk(const char* name, const std::optional<Entries>& partitions,
                      std::uint64_t sectors)
{
    // Stays without a value when no partitions are given, which is passed on as something other
    // than an empty list.
    std::optional<maestral_test::Entries> plain;
    std::vector<std::string> marks;
    if (partitions) {
        plain.emplace();
        for (const auto& text : *partitions) {
            // "p1 07 2048+125827072*" is split into the plain entry and the mark "*". Without a
            // mark the end is npos, and substr then takes the whole text.
            const std::size_t end = text.find_first_of("*~");
            plain->push_back(text.substr(0, end));
            marks.push_back(end == std::string::npos ? "" : text.substr(end));
        }
    }
    auto& found = add_disk(name, plain, sectors);
    if (!found.dparts)
        return;
    for (std::size_t index = 0; index < marks.size(); ++index) {
        unsigned number = 0;
        std::sscanf((*plain)[index].c_str(), "p%u", &number);
        // The slot comes from the number in the text, not from the place in the list: a "p5"
        // listed third goes to index 4.
        partition_info& entry = found.dparts->pinfo[number - 1];
        entry.active = marks[index].find('*') != std::string::npos ? 1 : 0;
        if (marks[index].find('~') != std::string::npos)
            entry.content_type = OM_CONTENT_LINUXSWAP;
    }
}

Wizard::Wizard()
{
    int total = 0;
    records_ = om_get_disk_info(0, &total);
    // One set of tables per record, in list order, so that an index means the same disk in both.
    // At least one disk is needed, as the first is selected right away.
    for (const disk_info* record = records_; record; record = record->next)
        disks.emplace_back();
    last_restored_.resize(disks.size());
    select(0);
}

Wizard::~Wizard()
{
    // The list is kept until here because select() walks it whenever a disk is chosen for the
    // first time.
    om_free_disk_info(0, records_);
}

void Wizard::select(std::size_t index)
{
    active = index;
    DiskTables& chosen = tables();
    // Tables that already have an original are left alone, so edits survive switching to another
    // disk and back.
    if (!chosen.original) {
        disk_info* record = records_;
        for (std::size_t skip = 0; skip < index; ++skip)
            record = record->next;
        // For other labels no table is read, and the disk gets the status that its partitions
        // cannot be preserved.
        const bool fdisk =
            record->label == OM_DISK_LABEL_FDISK || record->label == OM_DISK_LABEL_VTOC;
        Table on_disk =
            fdisk ? adopt_table(om_get_disk_partition_info(0, record->disk_name)) : nullptr;
        // Has to be worked out before the table is moved away in the call below.
        const int status =
            on_disk ? velmora::disk::DISK_STATUS_OK : velmora::disk::DISK_STATUS_CANT_PRESERVE;
        prepare_disk_tables(chosen, *record, status, std::move(on_disk));
    }
    show();
}

void Wizard::show()
{
    editor.fill_rows(tables());
}

ScreenDialogs Wizard::screen_dialogs()
{
    // The callbacks hold a pointer to this Wizard and must not outlive it. Each message is
    // recorded by its primary text, and a question is answered at once with answer_ok.
    ScreenDialogs answers;
    answers.error = [this](const Refusal& refusal) { dialogs.push_back(refusal.primary); };
    answers.question = [this](const Refusal& refusal) {
        dialogs.push_back(refusal.primary);
        asked = true;
        return answer_ok;
    };
    answers.orchestrator_error = [this](std::uint16_t code) {
        dialogs.push_back("Internal partitioning error. " + std::to_string(code));
    };
    answers.review = [this] { back(); };
    return answers;
}

Left Wizard::next()
{
    // The list covers one press of Next, so earlier messages are dropped.
    dialogs.clear();
    InstallSizes sizes;
    sizes.minimum_mib = om_get_min_size(nullptr, nullptr);
    sizes.minimum_gb = static_cast<float>(sizes.minimum_mib) / 1024.0F;
    sizes.recommended_mib = om_get_recommended_size(nullptr, nullptr);
    // Rounds to the nearest whole GB: 12288 MiB gives 12, 12800 gives 13. The minimum above keeps
    // its fraction.
    sizes.recommended_gb = static_cast<float>((sizes.recommended_mib + 512) >> 10);
    const ScreenDialogs answers = screen_dialogs();
    asked = false;
    // A failed check returns before committed is set, so that flag tells of the last commit tried.
    if (!validate_disk_screen(&tables(), sizes, answers))
        return Left::stayed;
    committed = commit_proposed(tables(), answers);
    return committed ? Left::moved_on : Left::stayed;
}

// Coming back shows the table the orchestrator laid out, once per layout.
void Wizard::back()
{
    // Kept per disk. It starts without a value, which differs from every generation, so the first
    // Back rebuilds; a second Back for the same layout keeps what was edited since.
    auto& restored = last_restored_[active];
    if (!tables().whole_disk && restored != tables().layout_generation) {
        restored = tables().layout_generation;
        rebuild_from_proposed(tables());
    }
    show();
}

void Wizard::reset()
{
    reset_disk_tables(tables());
    tables().modified_by_user = false;
    show();
}

void Wizard::whole_disk(bool whole)
{
    tables().whole_disk = whole;
}

Entries Wizard::written() const
{
    // The special cases come back as a one-line list, so a failed comparison shows the reason.
    if (!committed)
        return {"nothing committed"};
    auto list = velmora::AttrList::make();
    if (om_set_fdisk_target_attrs(list->get(), disks[active].disk->disk_name) != 0)
        return {"no fdisk target"};
    const velmora::AttrView view = list->view();
    if (view.boolean(TI_ATTR_FDISK_WDISK_FL) == true)
        return {"whole disk"};
    const auto ids = view.uint8_array(TI_ATTR_FDISK_PART_IDS);
    const auto starts = view.uint64_array(TI_ATTR_FDISK_PART_RSECTS);
    const auto sizes = view.uint64_array(TI_ATTR_FDISK_PART_NUMSECTS);
    const auto* target = velmora::maestral::committed_target();
    Entries entries;
    // The three arrays run in parallel, one element per slot. Unused slots are skipped but still
    // counted, so the number printed is the real slot.
    for (std::size_t slot = 0; ids && slot < ids->size(); ++slot) {
        if ((*ids)[slot] == 0)
            continue;
        char text[96];
        // The active mark is taken from the committed target, as the three arrays hold only type,
        // start and size.
        std::snprintf(text, sizeof text, "p%zu %02X %llu+%llu%s", slot + 1, (*ids)[slot],
                      static_cast<unsigned long long>((*starts)[slot]),
                      static_cast<unsigned long long>((*sizes)[slot]),
                      target->dparts->pinfo[slot].active ? "*" : "");
        entries.push_back(text);
    }
    return entries;
}

} // namespace partitions_test

namespace partitions_test {
namespace {

int combo_of(const std::string& name)
{
    if (name == "BF")
        return combo_brenvik2;
    if (name == "Extended")
        return combo_extended;
    // Any other name ends here too, not just "Unused".
    return combo_unused;
}

// The logical rows belong to the one primary row that has them.
int extended_row(const Editor& editor)
{
    for (int row = 0; row < FD_NUMPART; ++row)
        if (!editor.rows[static_cast<std::size_t>(row)].logicals.empty())
            return row;
    return -1;
}

// The result goes out through a parameter because ASSERT_GE needs a function that returns void.
// Only "Next" sets it.
void one_step(Wizard& wizard, const std::string& step, std::optional<Left>& left)
{
    Editor& editor = wizard.editor;
    if (step == "Next") {
        left = wizard.next();
    } else if (step == "Back") {
        wizard.back();
    } else if (step == "Reset") {
        wizard.reset();
    } else if (step == "Whole" || step == "Partition") {
        wizard.whole_disk(step == "Whole");
    } else if (step[0] == 'L') {
        const std::size_t split = step.find_first_of(":=");
        // In "L2=15.0" the split is at 2, so the digits between give 2, and index 1.
        const auto logical = static_cast<std::size_t>(std::stoi(step.substr(1, split - 1)) - 1);
        // Looked up at each step, as an earlier one may have changed which row is the extended
        // one.
        const int row = extended_row(editor);
        ASSERT_GE(row, 0) << step;
        if (step[split] == ':')
            editor.logical_partition_combo_changed(row, logical, combo_of(step.substr(split + 1)));
        else
            editor.logical_partition_spinner_value_changed(row, logical,
                                                           std::stod(step.substr(split + 1)));
    } else {
        const std::size_t split = step.find_first_of(":=");
        const int row = std::stoi(step.substr(0, split)) - 1;
        if (step[split] == ':')
            editor.primary_partition_combo_changed(row, combo_of(step.substr(split + 1)));
        else
            editor.primary_partition_spinner_value_changed(row, std::stod(step.substr(split + 1)));
    }
}

} // namespace

std::optional<Left> run_steps(Wizard& wizard, const std::string& steps)
{
    std::optional<Left> left;
    std::size_t start = 0;
    while (start < steps.size()) {
        std::size_t end = steps.find(',', start);
        if (end == std::string::npos)
            end = steps.size();
        std::string step = steps.substr(start, end - start);
        // Only leading spaces are removed, so "2=35.0, Next" works. A step of nothing but spaces
        // becomes empty and is skipped.
        step.erase(0, step.find_first_not_of(' '));
        if (!step.empty())
            one_step(wizard, step, left);
        start = end + 1;
    }
    return left;
}

} // namespace partitions_test
