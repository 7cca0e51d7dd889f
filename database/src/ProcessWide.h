#pragma once
// The process-wide file and directory counts behind Database's static getters, and the layout that
// set them last.
class Database;
void SetProcessWideCounts(const Database* owner, long files, long dirs);
