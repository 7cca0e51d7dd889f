#pragma once
// The objects a Burnwell document hands out. Each factory gives one reference, owned by the caller.
#include "AutomationObject.h"
#include "DocumentState.h"
#include "ServerSettings.h"

namespace burnwell {

// The document object that the class factory makes for "Burnwell.Document.1".
IDispatch* NewDocument();

IDispatch* NewRecordSetup(const SharedDocument& document);
IDispatch* NewRecordOptions(const SharedDocument& document);
IDispatch* NewRecorderList(const SharedDocument& document);
IDispatch* NewLayout(const SharedDocument& document);
IDispatch* NewFileSystem(const SharedDocument& document);
IDispatch* NewJewelCase(const SharedDocument& document);

// One recorder as the settings describe it.
class RecorderObject : public AutomationObject {
public:
    explicit RecorderObject(RecorderSettings settings);
    const RecorderSettings& Settings() const { return m_settings; }

protected:
    const char* ObjectName() const override { return "Recorder"; }

private:
    RecorderSettings m_settings;
};

// The family of the layout's files; it counts only in the generation it was fetched in.
class FamilyObject : public AutomationObject {
public:
    FamilyObject(const SharedDocument& document, int generation);
    bool IsCurrent() const;

protected:
    const char* ObjectName() const override { return "Family"; }

private:
    SharedDocument m_document;
    int m_generation;
};

} // namespace burnwell
