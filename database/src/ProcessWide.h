#pragma once
// The process-wide file and directory counts behind Database's static getters.
void SetProcessWideCounts(long files, long dirs);
