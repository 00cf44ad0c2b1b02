/*
 * OpenSettingsEx turns the running settings into one editable state, and AcceptSettingsEx turns
 * that state back into the stored lists and flags. The field rows take their names and order from
 * DialogFieldOrder, which yields the eight standard fields whatever the stored order holds. What
 * opening switches off because an input is empty (the errand list, the visitor alert) stays as
 * stored on OK, so the accepted state must come from OpenSettingsEx.
 */
#include "registration/settings/SettingsDialogModel.h"

#include <algorithm>
#include <cstdint>

#include "core/Cp1252.h"
#include "core/ItemLists.h"
#include "core/ParamStrings.h"
#include "core/TextCompare.h"
#include "core/TextUtils.h"

namespace registration {

using namespace core::literals;

namespace {

// Only the exact value "1" counts as on. A missing item counts as off, which is why
// AcceptSettingsEx simply leaves out the items that are off.
bool IsFlagSet(std::string_view field, std::string_view list) { return core::GetTabbedParam(field, list) == "1"; }

// The standard fields in the order of Order: its standard names first (each once, spelt as the
// standard list spells it), then the standard fields it lacks.
std::vector<std::string> DialogFieldOrder(std::string_view order) {
    const std::vector<std::string> standard = core::NonEmptyTabbedItems(kStandardFieldOrder);
    std::vector<std::string> names;
    auto add = [&](std::string_view name) {
        const auto known = std::find_if(standard.begin(), standard.end(),
                                        [&](const std::string& s) { return core::IsSameText(s, name); });
        if (known == standard.end()) return;
        // The standard spelling is stored, not the one found in the order, because later code
        // compares with kNameField by exact equality. Example: "Nr\tFoo\tNamn\tNr" gives Nr, Namn,
        // then Foretag, Personnr, Regnr, Extra, Extra2, Mottagare.
        if (std::find(names.begin(), names.end(), *known) == names.end()) names.push_back(*known);
    };
    for (const std::string& name : core::NonEmptyTabbedItems(order)) add(name);
    // Names already taken are refused by add, so this pass only appends the missing ones; an empty
    // order gives the standard order.
    for (const std::string& name : standard) add(name);
    return names;
}

bool HasErrand(const std::vector<SettingsErrandRow>& rows, std::string_view errand) {
    return std::any_of(rows.begin(), rows.end(),
                       [&](const SettingsErrandRow& row) { return core::IsSameText(row.errand, errand); });
}

int ClampUpDown(long long value) { return static_cast<int>(std::clamp<long long>(value, 0, 100)); }

}  // namespace

std::string HostDisplayNames() {
    std::string names;
    names = core::SetTabbedParam("enamn", "Efternamn", names);
    // The _cp literal gives the ö in Windows-1252; the other names here are pure ASCII.
    names = core::SetTabbedParam("fnamn", "Förnamn"_cp, names);
    names = core::SetTabbedParam("comdep", "Avdelning", names);
    names = core::SetTabbedParam("Telefon", "Telefon", names);
    names = core::SetTabbedParam("Extra", "Extra", names);
    names = core::SetTabbedParam("Extra2", "Extra2", names);
    return names;
}

SettingsExState OpenSettingsEx(const MainSettings& main, const RegistrationSettings& reg,
                               const SettingsDialogInputs& inputs) {
    SettingsExState state;
    std::int32_t resultTime = 0;
    // Text that is no number opens as 0; "250" opens as 100.
    state.resultTime = core::TryStrToInt32(main.resultTime, &resultTime) ? ClampUpDown(resultTime) : 0;
    state.hostFormat = main.recipientFieldFormat;

    const std::vector<std::string> allErrands = core::NonEmptyTabbedItems(inputs.allErrands);
    state.errandsEnabled = !allErrands.empty();
    if (state.errandsEnabled) {
        // The chosen errands come first, in their stored order and without a check against the
        // table, so one that the table lacks stays checked and survives OK. Example: "B\tX" chosen
        // and "A\tB" in the table give B and X checked, then A unchecked.
        const std::vector<std::string> chosen = core::NonEmptyTabbedItems(reg.regArende);
        for (const std::string& errand : chosen)
            if (!HasErrand(state.errands, errand)) state.errands.push_back({errand, true});
        for (const std::string& errand : allErrands)
            if (!HasErrand(state.errands, errand)) state.errands.push_back({errand, false});
    }

    state.regCheckin = reg.regCheckin;
    state.regValidTo = reg.regValidTo;
    state.regIncomplete = reg.regIncomplete;
    state.checkIfVisitorFound = reg.checkIfVisitorFound;
    state.mustBePreBooked = reg.mustBePreBooked;
    state.mottagMustExist = main.mottagMustExist;
    state.useConfirm = main.useConfirm;
    state.alertVisitorEnabled = !inputs.visitorEmailField.empty() || !inputs.visitorSmsNumberField.empty();
    state.useAlertVisitor = state.alertVisitorEnabled && main.useAlertVisitor;

    for (const std::string& name : DialogFieldOrder(reg.fieldOrder)) {
        SettingsFieldRow row;
        row.name = name;
        row.displayName = core::GetTabbedParam(name, inputs.fieldDisplayNames);
        const bool isName = name == kNameField;
        row.shown = isName || IsFlagSet(name, reg.activeFields);
        row.must = IsRequiredField(name, main);
        row.caseMode = core::GetTabbedParam(name, main.capitals);
        // A stored "1" is shown as upper case, the same as "AA"; other values pass through.
        if (row.caseMode == "1") row.caseMode = "AA";
        row.autoComplete = IsFlagSet(name, main.autoComplete);
        state.fields.push_back(std::move(row));
    }

    state.autocompleteHits = ClampUpDown(reg.autocompleteHits);
    return state;
}

void AcceptSettingsEx(const SettingsExState& state, MainSettings* main, RegistrationSettings* reg) {
    // A list that holds what it held keeps its stored form (a closing TAB or not), so that OK
    // without a change writes nothing new.
    const auto keepOrSet = [](std::string& stored, const std::string& built) {
        if (core::RemoveTrailingTab(stored) != core::RemoveTrailingTab(built)) stored = built;
    };
    main->resultTime = std::to_string(state.resultTime);
    main->recipientFieldFormat = state.hostFormat;
    if (state.errandsEnabled) {
        std::string errands;
        for (const SettingsErrandRow& row : state.errands)
            if (row.checked) errands = core::AppendListItem(row.errand, errands, "\t");
        keepOrSet(reg->regArende, errands);
    }
    reg->regCheckin = state.regCheckin;
    reg->regValidTo = state.regValidTo;
    reg->regIncomplete = state.regIncomplete;
    reg->checkIfVisitorFound = state.checkIfVisitorFound;
    reg->mustBePreBooked = state.mustBePreBooked;
    main->mottagMustExist = state.mottagMustExist;
    main->useConfirm = state.useConfirm;
    // A disabled box reads false even when the stored value is true, so copying it would wipe the
    // stored choice.
    if (state.alertVisitorEnabled) main->useAlertVisitor = state.useAlertVisitor;

    std::string order, active, capitals, must, autoComplete;
    for (const SettingsFieldRow& row : state.fields) {
        const bool isName = row.name == kNameField;
        order = core::AppendListItem(row.name, order, "\t");
        // The name field is shown without an entry in "ActiveFields", so none is written for it.
        if (row.shown && !isName) active = core::SetTabbedParam(row.name, "1", active);
        if (!row.caseMode.empty()) capitals = core::SetTabbedParam(row.name, row.caseMode, capitals);
        // The name field is written as required even with its mark off, unless noName is set; the
        // other fields follow their mark alone.
        if (row.must || (isName && !main->noName)) must = core::SetTabbedParam(row.name, "1", must);
        if (row.autoComplete) autoComplete = core::SetTabbedParam(row.name, "1", autoComplete);
    }
    keepOrSet(reg->fieldOrder, order);
    keepOrSet(reg->activeFields, active);
    keepOrSet(main->capitals, capitals);
    keepOrSet(main->mustNotBeEmpty, must);
    keepOrSet(main->autoComplete, autoComplete);
    reg->autocompleteHits = std::clamp(state.autocompleteHits, 0, 100);
}

// An unknown mode steps to "AA" just as the normal mode does, which agrees with CaseModeText
// showing it as "Normal".
std::string NextCaseMode(std::string_view mode) {
    if (mode == "AA") return "aa";
    if (mode == "aa") return "Aa";
    if (mode == "Aa") return {};
    return "AA";
}

std::string CaseModeText(std::string_view mode) {
    if (mode == "AA") return "Versaler";
    if (mode == "aa") return "Gemener";
    if (mode == "Aa") return "Auto";
    return "Normal";
}

}  // namespace registration
