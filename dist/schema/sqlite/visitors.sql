-- The visitor tables of the visitor database (SQLite). Every value is text except the group
-- number, the change times and the row keys; visit and person ids are six-digit texts.
CREATE TABLE Besokare (
    id_Visit INTEGER PRIMARY KEY AUTOINCREMENT,
    ID TEXT,
    id_person TEXT,
    id_mottag TEXT,
    Status TEXT,
    antal TEXT,
    Enamn TEXT,
    Fnamn TEXT,
    Foretag TEXT,
    Personnr TEXT,
    Nr TEXT,
    Regnr TEXT,
    Extra TEXT,
    Extra2 TEXT,
    arende TEXT,
    Mottagare TEXT,
    GiltFrom TEXT,
    GiltTom TEXT,
    CheckIn TEXT,
    CheckUt TEXT,
    id_group INTEGER,
    Created DATETIME,
    CreatedUser TEXT,
    Changed DATETIME,
    ChangedUser TEXT
);
CREATE UNIQUE INDEX UX_Besokare_ID ON Besokare (ID);
CREATE INDEX IX_Besokare_Person ON Besokare (id_person);

-- History copies of visit rows; id_Old is the table's own key, id_Visit the copied one.
CREATE TABLE BesOld (
    id_Old INTEGER PRIMARY KEY AUTOINCREMENT,
    id_Visit INTEGER,
    ID TEXT,
    id_person TEXT,
    id_mottag TEXT,
    Status TEXT,
    antal TEXT,
    Enamn TEXT,
    Fnamn TEXT,
    Foretag TEXT,
    Personnr TEXT,
    Nr TEXT,
    Regnr TEXT,
    Extra TEXT,
    Extra2 TEXT,
    arende TEXT,
    Mottagare TEXT,
    GiltFrom TEXT,
    GiltTom TEXT,
    CheckIn TEXT,
    CheckUt TEXT,
    id_group INTEGER,
    Created DATETIME,
    CreatedUser TEXT,
    Changed DATETIME,
    ChangedUser TEXT
);
CREATE INDEX IX_BesOld_ID ON BesOld (ID);
CREATE INDEX IX_BesOld_Person ON BesOld (id_person);

-- Hosts (recipients of visits).
CREATE TABLE Mottag (
    id_mottag TEXT,
    ENAMN TEXT,
    FNAMN TEXT,
    ComDep TEXT,
    Telefon TEXT,
    EXTRA TEXT,
    EXTRA2 TEXT,
    PassVer TEXT,
    Email TEXT,
    WantsEmail TEXT,
    ant TEXT
);
CREATE INDEX IX_Mottag_Id ON Mottag (id_mottag);

-- Errands and the badge layout printed for each.
CREATE TABLE Arende (
    Arende TEXT,
    Layout TEXT
);
CREATE INDEX IX_Arende_Arende ON Arende (Arende);
