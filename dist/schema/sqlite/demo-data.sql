-- A few hosts and errands for a demo database (SQLite, UTF-8 text). Anna Andersson, Björn Berg and
-- Erik Lindqvist have WantsEmail = 1: they get the check-in mail once the alerts are set up.
INSERT INTO Mottag (id_mottag, ENAMN, FNAMN, ComDep, Telefon, EXTRA, EXTRA2, PassVer, Email, WantsEmail, ant) VALUES
    ('1', 'Andersson', 'Anna', 'Ekonomi', '08-555 010 01', '', '', '', 'anna.andersson@example.com', '1', ''),
    ('2', 'Berg', 'Björn', 'Försäljning', '08-555 010 02', '', '', '', 'bjorn.berg@example.com', '1', ''),
    ('3', 'Östlund', 'Karin', 'Reception', '08-555 010 03', '', '', '', 'karin.ostlund@example.com', '0', ''),
    ('4', 'Lindqvist', 'Erik', 'IT-avdelningen', '08-555 010 04', '', '', '', 'erik.lindqvist@example.com', '1', ''),
    ('5', 'Åberg', 'Maria', 'Ledning', '08-555 010 05', '', '', '', 'maria.aberg@example.com', '0', '');
INSERT INTO Arende (Arende, Layout) VALUES
    ('Möte', ''),
    ('Leverans', ''),
    ('Intervju', ''),
    ('Service', '');
