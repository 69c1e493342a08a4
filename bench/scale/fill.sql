-- A world table of :rows results for the benchmark, in one statement (the
-- counts behind the places are kept by the schema's own trigger), with the
-- indexes set aside while it fills and made again after. Points spread over
-- orders of magnitude, as real games are: many low scores with ties, few
-- high ones.
BEGIN;
DROP INDEX results_best;
DROP INDEX results_genre_best;
INSERT INTO results (name, program, day, points, seconds, note, email, time_of_day, genre)
SELECT 'G' || lpad(i::text, 7, '0'), 'Velmora_ABC',
       lpad((1 + i % 28)::text, 2, '0') || '-' || lpad((1 + i % 12)::text, 2, '0') || '-20' ||
           lpad((i % 25)::text, 2, '0'),
       floor(exp(ln(10) + random() * (ln(5e6) - ln(10))))::integer, i % 3600,
       CASE WHEN i % 3 > 0 THEN 'Sono_il_migliore' ELSE '' END, 'g' || i || '@example.org',
       lpad((i % 24)::text, 2, '0') || ':' || lpad((i % 60)::text, 2, '0'),
       (ARRAY['Dragon Ball', 'Pokemon vecchi', 'Pokemon Nuovi', 'Digimon', 'Digimon difficili',
              'Personaggi vari'])[1 + i % 6]
FROM generate_series(1, :rows) AS i;
CREATE INDEX results_best ON results (points DESC, id) WHERE NOT hidden;
CREATE INDEX results_genre_best ON results (genre, points DESC, id) WHERE NOT hidden;
COMMIT;
VACUUM ANALYZE results;
VACUUM ANALYZE place_counts;
