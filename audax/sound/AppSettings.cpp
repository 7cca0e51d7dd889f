/*
 * Moves the settings between their fields and four registry sections, one section per load method,
 * with Save writing all four back. Loading goes through Query, QueryFlag or, for the working
 * folder, a length check, so a missing or unusable value turns into a default instead of an error.
 * Save has to write each value in the width its reader asks for, because a size mismatch counts as
 * missing. Unregister clears m_bSaveOnExit, which keeps a later Save from creating the deleted key
 * again.
 */
#include "sound/AppSettings.h"

#include "sound/RegistryKey.h"

#include <string>

namespace {

constexpr const char* kKeyClass = "Application";
constexpr const char* kSectionClass = "Section";
constexpr const char* kPerformance = "Performance";
constexpr const char* kDefaults = "Defaults";
constexpr const char* kDisplay = "Display";
constexpr const char* kDirectories = "Directories";
// Used twice in Unregister: as the key deleted under HKEY_CLASSES_ROOT, and as the value ".wav"
// must hold to be blanked.
constexpr const char* kFileTypeId = "audax.Document";
constexpr const char* kWaveExtension = ".wav";

// Where a call to Query does not spell out T, it is deduced from the default and both range
// limits, so the three must share one type. That type also fixes how many bytes the stored value
// must have.
struct Defaults {
    static constexpr BOOL kBackgroundProcessing = 1, kEnableWorkCopy = 1, kEnableUndo = 1;
    static constexpr uint16_t kSamplingRate = 22050, kChannels = 2, kBytesPerSample = 2, kWaveFormat = 1;
    static constexpr uint32_t kBlockSize = 131072, kBlocks = 16, kMaxZoom = 512;
    static constexpr uint16_t kPreviewLength = 5;
    static constexpr BOOL kShowBars = 1;
};

// Reads a value of exactly the field's size; anything else, or a value outside its range, leaves
// the default.
template<typename T> T Query(const RegistryKey& key, const char* name, T fallback, T low, T high)
{
    T value {};
    // Both limits are inclusive. With the range 2 to 100 for the number of blocks, a stored 100 is
    // kept, while 101 gives the default of 16 and not the nearest limit.
    if (!key.QueryExact(name, &value, sizeof value) || value < low || value > high)
        return fallback;
    return value;
}

// No range applies: a stored 2 comes back as 2. Test flags against zero rather than comparing them
// with 1.
BOOL QueryFlag(const RegistryKey& key, const char* name, BOOL fallback)
{
    BOOL value = 0;
    return key.QueryExact(name, &value, sizeof value) ? value : fallback;
}

// Creates or opens the settings key with its class string, then one of its sections.
RegistryKey OpenSection(const std::string& settingsKey, const char* section)
{
    // Loading creates the keys too, so a first Load leaves the settings key and its sections in
    // the registry.
    RegistryKey app = RegistryKey::Create(HKEY_CURRENT_USER, settingsKey, kKeyClass, KEY_ALL_ACCESS);
    if (!app)
        return app;
    return RegistryKey::Create(app.Get(), section, kSectionClass, KEY_ALL_ACCESS);
}

std::string SystemTempPath()
{
    char path[MAX_PATH + 1] = {};
    // GetTempPathA returns the length without the terminator, 0 on failure, or the size it needs
    // when the buffer is too small. The last two cases fall back to the drive root, so the result
    // is never empty.
    DWORD length = GetTempPathA(MAX_PATH, path);
    if (length == 0 || length > MAX_PATH)
        return "C:\\";
    return std::string(path, length);
}

} // namespace

// These values hold until Load runs. The working directory stays empty until then, and
// m_bSaveOnExit is never read from the registry.
CAppSettings::CAppSettings(const char* key)
    : m_bBackgroundProcessing(Defaults::kBackgroundProcessing)
    , m_bEnableWorkCopy(Defaults::kEnableWorkCopy)
    , m_bEnableUndo(Defaults::kEnableUndo)
    , m_nSamplingRate(Defaults::kSamplingRate)
    , m_nNumberOfChannels(Defaults::kChannels)
    , m_nBytesPerSample(Defaults::kBytesPerSample)
    , m_nWaveFormat(Defaults::kWaveFormat)
    , m_nBlockSize(Defaults::kBlockSize)
    , m_nNumberOfBlocks(Defaults::kBlocks)
    , m_nPreviewLength(Defaults::kPreviewLength)
    , m_nMaxZoomOnOpen(Defaults::kMaxZoom)
    , m_bShowMainToolbar(Defaults::kShowBars)
    , m_bShowTransportToolbar(Defaults::kShowBars)
    , m_bShowLevelMeter(Defaults::kShowBars)
    , m_bSaveOnExit(1)
    , m_key(key)
    , m_tempFiles(key)
{
}

void CAppSettings::Load()
{
    LoadPerformance();
    LoadDefaults();
    LoadDisplay();
    LoadDirectories();
}

void CAppSettings::LoadPerformance()
{
    RegistryKey key = OpenSection(m_key, kPerformance);
    using R = SettingRanges;
    m_bEnableWorkCopy = QueryFlag(key, "EnableWorkCopy", Defaults::kEnableWorkCopy);
    m_bEnableUndo = QueryFlag(key, "EnableUndo", Defaults::kEnableUndo);
    m_nNumberOfBlocks = Query(key, "NumberOfBlocks", Defaults::kBlocks, R::kMinBlocks, R::kMaxBlocks);
    m_nBlockSize = Query(key, "BlockSize", Defaults::kBlockSize, R::kMinBlockSize, R::kMaxBlockSize);
    // The range check alone would let 100001 through; it leaves 1 when divided by 8, so the size
    // goes back to 131072.
    if (m_nBlockSize % 8 != 0)
        m_nBlockSize = Defaults::kBlockSize;
    m_bBackgroundProcessing = QueryFlag(key, "BackgroundProcessing", Defaults::kBackgroundProcessing);
    m_nPreviewLength = Query(key, "PreviewLength", Defaults::kPreviewLength, R::kMinPreview, R::kMaxPreview);
    m_nMaxZoomOnOpen = Query(key, "MaxZoomOnOpen", Defaults::kMaxZoom, R::kMinZoom, R::kMaxZoom);
}

void CAppSettings::LoadDefaults()
{
    RegistryKey key = OpenSection(m_key, kDefaults);
    // The type is spelled out because the plain int limits would clash with the uint16_t default
    // in deduction. Zero is refused, and 65535 is the highest rate two bytes can hold.
    m_nSamplingRate = Query<uint16_t>(key, "SamplingRate", Defaults::kSamplingRate, 1, 0xFFFF);
    m_nNumberOfChannels = Query<uint16_t>(key, "NumberOfChannels", Defaults::kChannels, 1, 2);
    m_nBytesPerSample = Query<uint16_t>(key, "BytesPerSample", Defaults::kBytesPerSample, 1, 2);
    // New sounds are always PCM: the editor edits no other format.
    m_nWaveFormat = Query<uint16_t>(key, "WaveFormat", Defaults::kWaveFormat, 1, 1);
}

void CAppSettings::LoadDisplay()
{
    RegistryKey key = OpenSection(m_key, kDisplay);
    m_bShowMainToolbar = QueryFlag(key, "ShowMainToolbar", Defaults::kShowBars);
    m_bShowTransportToolbar = QueryFlag(key, "ShowTransportToolbar", Defaults::kShowBars);
    m_bShowLevelMeter = QueryFlag(key, "ShowLevelMeter", Defaults::kShowBars);
}

void CAppSettings::LoadDirectories()
{
    RegistryKey key = OpenSection(m_key, kDirectories);
    std::string folder = key.QueryString("WorkingDirectory").value_or("");
    if (folder.size() > MAX_PATH)
        folder.clear();
    // Covers a missing, an empty and an overlong value alike. It must come before the call to
    // back(), which is undefined on an empty string.
    if (folder.empty())
        folder = SystemTempPath();
    // File names are appended to the folder as it stands.
    if (folder.back() != '\\')
        folder += '\\';
    m_strWorkingDirectory = folder.c_str();
}

// Fields go out unchecked, whatever the preference pages put in them; the ranges are applied at
// the next Load.
void CAppSettings::Save() const
{
    if (!m_bSaveOnExit)
        return;
    auto section = [&](const char* name) { return OpenSection(m_key, name); };
    {
        RegistryKey key = section(kPerformance);
        key.SetDword("EnableWorkCopy", m_bEnableWorkCopy);
        key.SetDword("EnableUndo", m_bEnableUndo);
        key.SetDword("NumberOfBlocks", m_nNumberOfBlocks);
        key.SetDword("BlockSize", m_nBlockSize);
        key.SetDword("BackgroundProcessing", m_bBackgroundProcessing);
        // Two-byte fields are stored as binary. A DWORD would take four bytes, and the exact-size
        // query in LoadPerformance would reject it.
        key.SetBinary("PreviewLength", &m_nPreviewLength, sizeof m_nPreviewLength);
        key.SetDword("MaxZoomOnOpen", m_nMaxZoomOnOpen);
    }
    {
        RegistryKey key = section(kDefaults);
        key.SetBinary("SamplingRate", &m_nSamplingRate, sizeof m_nSamplingRate);
        key.SetBinary("NumberOfChannels", &m_nNumberOfChannels, sizeof m_nNumberOfChannels);
        key.SetBinary("BytesPerSample", &m_nBytesPerSample, sizeof m_nBytesPerSample);
        key.SetBinary("WaveFormat", &m_nWaveFormat, sizeof m_nWaveFormat);
    }
    {
        RegistryKey key = section(kDisplay);
        key.SetDword("ShowMainToolbar", m_bShowMainToolbar);
        key.SetDword("ShowTransportToolbar", m_bShowTransportToolbar);
        key.SetDword("ShowLevelMeter", m_bShowLevelMeter);
    }
    section(kDirectories).SetString("WorkingDirectory", static_cast<const char*>(m_strWorkingDirectory));
}

void CAppSettings::Unregister()
{
    m_bSaveOnExit = 0;
    DeleteKeyTree(HKEY_CLASSES_ROOT, kFileTypeId);
    // ".wav" is blanked only while it still names the editor: another program's association stays.
    if (RegistryKey wav = RegistryKey::Open(HKEY_CLASSES_ROOT, kWaveExtension, KEY_READ | KEY_WRITE)) {
        // A null name means the key's default value, where a file extension names its file type.
        if (wav.QueryString(nullptr).value_or("") == kFileTypeId)
            wav.SetString(nullptr, "");
    }
    // The settings key goes with all it holds; the vendor's key above it stays.
    const std::string vendor = m_key.substr(0, m_key.find_last_of('\\'));
    // For a key "A\\B\\C" the parent is "A\\B". Deletion goes ahead only if that parent can be
    // opened.
    if (RegistryKey parent = RegistryKey::Open(HKEY_CURRENT_USER, vendor, KEY_READ))
        DeleteKeyTree(HKEY_CURRENT_USER, m_key);
}
