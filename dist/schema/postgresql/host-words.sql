-- Host suggestions without a scan of the host table: a trigram index over the three name columns
-- that finds the hosts a typed word can match (ILIKE from the start of a column or of a word inside
-- it), and an index in suggestion order for words that match many hosts. PostgreSQL keeps both for
-- every program that writes mottag. The registration program adds what a database lacks when it
-- opens it (pg_trgm is a trusted extension: the database owner may create it).
CREATE EXTENSION IF NOT EXISTS pg_trgm;
CREATE INDEX IF NOT EXISTS ix_mottag_names ON mottag (fnamn, enamn, comdep, id_mottag);
CREATE INDEX IF NOT EXISTS ix_mottag_words ON mottag USING gin (fnamn gin_trgm_ops, enamn gin_trgm_ops, comdep gin_trgm_ops);
