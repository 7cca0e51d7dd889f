#pragma once
// The objects a Burnwell document hands out. Each factory gives one reference, owned by the caller.
#include "AutomationObject.h"
#include "DocumentState.h"
#include "ServerSettings.h"

namespace burnwell {

// An object that works on its document's state; most of the document's objects are one.
class DocumentBound : public AutomationObject {
public:
    DocumentBound(const std::vector<Member>& members, const char* name, const SharedDocument& d)
        : AutomationObject(members)
        , document(d)
        , m_name(name)
    {
    }
    SharedDocument document;

protected:
    const char* ObjectName() const override { return m_name; }

private:
    const char* m_name;
};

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
